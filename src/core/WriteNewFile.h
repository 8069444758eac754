#pragma once

#include <string>

/// What writing a new file gave.
struct NewFileResult
{
    bool ok = false;
    /// A file of that name is there already; it was left as it is.
    bool exists = false;
    /// The folder takes no new file (read-only, or not the user's).
    bool folderRefused = false;
    /// Why the file could not be written, in words fit for a message box.
    std::string error;
};

/// Writes `bytes` as a new file at `path`, never over a file that is there, and never half:
/// the bytes go to a temporary file in the same folder, flushed to disk, which is then
/// linked in under its name only if that name is free.
NewFileResult WriteNewFile(const std::string& path, const std::string& bytes);
