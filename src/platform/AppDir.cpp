/*
 * Chooses between an environment override, an installed layout and the executable's own folder,
 * and derives every path but the cards folder from that choice. Nothing is cached, so each call
 * looks at the environment and the disk again. Only PrepareUserFolders creates anything; the other
 * functions just compute paths, so in an installed program it has to run before files are written
 * there.
 */
#include "AppDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
const char* const kSampleFolder = "示例";
const char* const kConfigFile = "Config.dt";

std::string WithSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

// An empty variable counts as unset, so an empty result means no override.
std::string Overridden()
{
    const char* dir = std::getenv("VOCARELL_APP_DIR");
    return dir && *dir ? WithSlash(dir) : std::string();
}

fs::path ExecutableDir()
{
    // The link gives the real file, so a program started through a symlink elsewhere still finds
    // its own folder. If it cannot be read, the current folder stands in.
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error) : exe.parent_path();
}

/// $VARIABLE, or ~/FALLBACK when it is unset or not an absolute path.
std::string UserFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + fallback;
}
} // namespace

std::string InstalledDataDir()
{
    if (!Overridden().empty())
        return "";
    // An executable in /usr/bin gives /usr/share/vocarell/. A "bin" folder without that data
    // folder beside it does not count as installed.
    const fs::path exeDir = ExecutableDir();
    if (exeDir.filename() != "bin")
        return "";
    const fs::path data = exeDir.parent_path() / "share" / "vocarell";
    std::error_code error;
    return fs::is_directory(data, error) ? WithSlash(data.string()) : std::string();
}

std::string GetAppDir()
{
    const std::string overridden = Overridden();
    if (!overridden.empty())
        return overridden;
    if (!InstalledDataDir().empty())
        return WithSlash(UserFolder("XDG_DATA_HOME", ".local/share") + "/vocarell");
    return WithSlash(ExecutableDir().string());
}

std::string GetConfigPath()
{
    if (InstalledDataDir().empty())
        return GetAppDir() + kConfigFile;
    return UserFolder("XDG_CONFIG_HOME", ".config") + "/vocarell/" + kConfigFile;
}

std::string GetCardsDir()
{
    return UserFolder("XDG_DATA_HOME", ".local/share") + "/vocarell/cards";
}

std::string GetLookUpSettingsPath()
{
    return (fs::path(GetConfigPath()).parent_path() / "LookUp.ini").string();
}

std::string PrepareUserFolders()
{
    const std::string installed = InstalledDataDir();
    if (installed.empty())
        return "";
    std::error_code error;
    const fs::path config = GetConfigPath();
    fs::create_directories(config.parent_path(), error);
    if (error)
        return config.parent_path().string() + ": " + error.message();
    const fs::path appDir = GetAppDir();
    fs::create_directories(appDir, error);
    if (error)
        return appDir.string() + ": " + error.message();

    // The first start: no configuration yet and no sample lesson of the learner's own.
    const fs::path sample = appDir / kSampleFolder;
    // Either one is enough to skip the copy, so a sample the learner deleted stays deleted while
    // the configuration exists.
    if (fs::exists(config, error) || fs::exists(sample, error))
        return "";
    const fs::path bundled = fs::path(installed) / kSampleFolder;
    const fs::path partial = appDir / (std::string(kSampleFolder) + ".copying");
    // Leftovers of an interrupted copy would make fs::copy fail on files that already exist.
    fs::remove_all(partial, error);
    fs::copy(bundled, partial, fs::copy_options::recursive, error);
    // Copied under another name first, so a start cut short leaves no half sample behind.
    if (!error)
        fs::rename(partial, sample, error);
    if (error)
    {
        // The message is built first because remove_all overwrites the error.
        const std::string problem = sample.string() + ": " + error.message();
        fs::remove_all(partial, error);
        return problem;
    }
    // The bundled files may be read-only; the learner's copy is theirs to write notes in.
    for (const auto& entry : fs::recursive_directory_iterator(sample, error))
        fs::permissions(entry.path(),
                        entry.is_directory() ? fs::perms::owner_all
                                             : fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, error);
    // The iterator visits only what is inside the folder, so the folder itself needs its own call.
    // Failures to change permissions are not reported.
    fs::permissions(sample, fs::perms::owner_all, fs::perm_options::add, error);
    return "";
}
