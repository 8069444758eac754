/*
 * Builds the ordered list of folders to search for dictionaries, from fixed system paths, the home
 * and data folders and the setting. Nothing here checks that a folder exists, and one whose base
 * is empty is left out.
 */
#include "DictionarySearchFolders.h"

#include <cstdlib>

std::vector<DictionaryFolder> DictionarySearchFolders(const std::string& settingFolder,
                                                      const std::string& home,
                                                      const std::string& xdgDataHome)
{
    std::vector<DictionaryFolder> folders;
    folders.push_back({"/usr/share/stardict/dic", DictionaryFormat::StarDict});
    if (!home.empty())
        folders.push_back({std::filesystem::path(home) / ".stardict/dic",
                           DictionaryFormat::StarDict});
    // The XDG rule: a relative XDG_DATA_HOME is to be ignored, as an unset one is.
    std::filesystem::path dataHome;
    // A value such as "data" falls through to the home folder's .local/share; without a home
    // either, dataHome stays empty and no data folder is added.
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/')
        dataHome = xdgDataHome;
    else if (!home.empty())
        dataHome = std::filesystem::path(home) / ".local/share";
    if (!dataHome.empty())
        folders.push_back({dataHome / "vocarell/dictionaries", DictionaryFormat::Any});
    if (!settingFolder.empty())
        folders.push_back({settingFolder, DictionaryFormat::Any});
    folders.push_back({"/usr/share/dictd", DictionaryFormat::Dictd});
    return folders;
}

std::vector<DictionaryFolder> DictionarySearchFolders(const std::string& settingFolder)
{
    // getenv gives null for an unset variable, and a std::string must not be built from null,
    // hence the "" below.
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    return DictionarySearchFolders(settingFolder, home ? home : "", dataHome ? dataHome : "");
}
