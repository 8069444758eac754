#pragma once

#include <string>

/// Whether a file was written, and why not.
struct FileWriteResult
{
    bool ok = false;
    /// Why the file could not be written, in words fit for a message box.
    std::string error;

    static FileWriteResult Success() { return {true, {}}; }
    static FileWriteResult Failure(std::string error) { return {false, std::move(error)}; }
};
