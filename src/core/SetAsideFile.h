#pragma once

#include <string>

/// Where a file that the program could not use was moved, or why it could not be.
struct SetAsideResult
{
    bool ok = false;
    std::string newPath; ///< the file's new name, when moved
    std::string error;   ///< why it stays where it is, in words fit for a message box
};

/// Renames the file at `path` to `path` + ".broken" (or ".broken-2", ".broken-3", ... when
/// that name is taken), so that a fresh file can take its place while nothing of the old one
/// is lost. An existing file is never replaced.
SetAsideResult SetAsideFile(const std::string& path);
