#pragma once

#include <string>

/// Where the program keeps what it needs while it runs.
///
/// - VOCARELL_APP_DIR names a folder: that folder holds Config.dt and the sample folder
///   (tests work in a temporary folder this way).
/// - Installed (the executable in `PREFIX/bin`, its data in `PREFIX/share/vocarell`):
///   Config.dt is kept in the user's configuration folder ($XDG_CONFIG_HOME/vocarell),
///   and the sample lesson is copied on the first start into the user's data folder
///   ($XDG_DATA_HOME/vocarell), which is then the program directory.
/// - Run from where it was built: the executable's folder holds both.

/// The program directory with a trailing "/": the folder the sample folder is in.
std::string GetAppDir();

/// The configuration file.
std::string GetConfigPath();

/// The look-up services' addresses, "LookUp.ini" beside the configuration file.
std::string GetLookUpSettingsPath();

/// The folder the learner's cards are kept in: "vocarell/cards" in the user's data folder
/// ($XDG_DATA_HOME, ~/.local/share when it is unset), wherever the program runs from.
std::string GetCardsDir();

/// The installed program's data folder with a trailing "/", or "" when the program runs
/// from where it was built or from VOCARELL_APP_DIR.
std::string InstalledDataDir();

/// For an installed program, makes the user's folders and, on the first start, copies
/// the bundled sample lesson into the program directory. Returns what went wrong, or "".
std::string PrepareUserFolders();
