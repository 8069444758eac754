#pragma once

#include <string>

/// Reads the whole file at `path` into `bytes`. On failure returns false and sets `error`
/// to the system's reason.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);
