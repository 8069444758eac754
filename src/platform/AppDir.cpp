#include "AppDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string GetAppDir()
{
    std::string dir;
    if (const char* overridden = std::getenv("VOCARELL_APP_DIR"); overridden && *overridden)
    {
        dir = overridden;
    }
    else
    {
        std::error_code error;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
        dir = error ? std::filesystem::current_path(error).string() : exe.parent_path().string();
    }
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}
