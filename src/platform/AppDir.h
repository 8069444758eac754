#pragma once

#include <string>

/// The program directory with a trailing "/": the directory of the running executable,
/// or the folder named by VOCARELL_APP_DIR when that is set (tests work in a temporary
/// folder this way). Config.dt and the sample folder live here.
std::string GetAppDir();
