#pragma once

#include <string>

/// A short name for `text` that every build and run of the program gives alike: 16 hex
/// digits of its 64-bit FNV-1a hash. For naming files and sockets after paths, not for
/// anything an attacker could choose to collide.
std::string StableHash(const std::string& text);
