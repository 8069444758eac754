/*
 * Moves a file to the first free ".broken" name beside it, giving up after 1000 names.
 */
#include "SetAsideFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

SetAsideResult SetAsideFile(const std::string& path)
{
    SetAsideResult result;
    for (int attempt = 1; attempt <= 1000; ++attempt)
    {
        const std::string candidate =
            path + ".broken" + (attempt == 1 ? std::string() : "-" + std::to_string(attempt));
        // The check for a taken name and the rename are one step, so a file that appears in
        // between is not replaced.
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0)
        {
            result.ok = true;
            result.newPath = candidate;
            return result;
        }
        if (errno != EEXIST)
        {
            result.error = std::strerror(errno);
            return result;
        }
    }
    result.error = std::strerror(EEXIST);
    return result;
}
