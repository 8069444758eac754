#pragma once

#include "FileWriteResult.h"

#include <string>

/// Replaces the file at `path` with `bytes` in one step: the bytes go to a temporary file
/// in the same folder, which is flushed to disk and then renamed over the target. On any
/// failure the temporary file is removed and the old file stays as it was. An existing
/// file keeps its permissions; a symbolic link is followed, so the file it points to is
/// replaced and the link stays. The temporary file has a short name of its own, whatever
/// the target's name; those that a killed program left in the folder are removed.
FileWriteResult WriteFileAtomically(const std::string& path, const std::string& bytes);
