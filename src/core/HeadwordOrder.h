#pragma once

#include <string_view>

/// Compares two headwords with ASCII letters folded to lower case, bytes as unsigned (the
/// order of glib's g_ascii_strcasecmp, which StarDict's indexes are sorted by first).
int CompareIgnoringCase(std::string_view a, std::string_view b);

/// StarDict's order of headwords: case ignored first, then byte by byte.
int CompareHeadwords(std::string_view a, std::string_view b);
