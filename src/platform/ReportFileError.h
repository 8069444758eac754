#pragma once

#include <string>

class wxWindow;

/// What the program was doing with a file when it failed.
enum class FileOperation
{
    Read,
    Write,
};

/// Shows the program's file-error box: which file, whether it could not be read or not be
/// saved, and the reason. A failed save says that the old file was left as it was.
void ReportFileError(const std::string& path, const std::string& reason, FileOperation operation,
                     wxWindow* parent = nullptr);
