/*
 * Reads a file chunk by chunk until read() reports the end, so the size asked for beforehand only
 * saves reallocations.
 */
#include "ReadWholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    struct stat info
    {
    };
    // Opening a directory for reading succeeds, so it is turned away here with the system's own
    // words for it.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    {
        ::close(fd);
        error = std::strerror(EISDIR);
        return false;
    }
    if (info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));

    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0)
        {
            // A signal interrupted the call before it read anything; the same read is tried again.
            if (errno == EINTR)
                continue;
            error = std::strerror(errno);
            ::close(fd);
            // A failure midway leaves no partial content with the caller.
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}
