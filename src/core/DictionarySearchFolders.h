#pragma once

#include "DictionaryFolder.h"

#include <string>
#include <vector>

/// The folders where the program looks for dictionaries, in the order they are asked:
/// the system's and the learner's StarDict folders, the program's own data folder, the
/// folder set in the settings (when not empty) and the system's dictd folder. `home` and
/// `xdgDataHome` are the environment's values ("" when unset).
std::vector<DictionaryFolder> DictionarySearchFolders(const std::string& settingFolder,
                                                      const std::string& home,
                                                      const std::string& xdgDataHome);

/// The same with the environment's HOME and XDG_DATA_HOME.
std::vector<DictionaryFolder> DictionarySearchFolders(const std::string& settingFolder);
