#pragma once

#include <string>

/// The SHA-1 digest of `bytes` as 40 lower-case hex digits. Anki checks a note's first
/// field by it; nothing here relies on it for secrecy.
std::string Sha1Hex(const std::string& bytes);
