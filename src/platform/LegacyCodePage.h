#pragma once

#include <string>

/// The name of the legacy code page in which lyric files and old data files without a
/// Unicode form are read: the per-user setting "LegacyCodePage", "GB18030" when unset.
std::string LegacyCodePage();
