#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// One file of the lesson page, compiled into the program.
struct EmbeddedFile
{
    const char* name;
    const char* data;
    std::size_t size;
};

/// Every page file the build embedded (generated from src/page).
const std::vector<EmbeddedFile>& EmbeddedFiles();

/// The embedded file with this name, or nullptr.
const EmbeddedFile* FindEmbeddedFile(const std::string& name);
