#include "WriteFileAtomically.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <dirent.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string SystemReason(int error)
{
    return std::strerror(error);
}

/// The permissions a new file gets: 0666 less the process's umask, read without
/// changing it (changing it, even briefly, would race with other threads).
mode_t NewFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.compare(0, 6, "Umask:") == 0)
            return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 0644;
}

/// The file a save really replaces: the target of a symbolic link (followed to the end),
/// otherwise `path` itself.
std::string ResolveTarget(const std::string& path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path; // a dangling link: rename replaces the link itself
    std::string resolved = real;
    std::free(real);
    return resolved;
}

bool WriteAll(int fd, const char* data, std::size_t size, int& error)
{
    // Written in blocks of 4096 bytes.
    constexpr std::size_t kBlock = 4096;
    std::size_t done = 0;
    while (done < size)
    {
        const std::size_t chunk = std::min(kBlock, size - done);
        const ssize_t wrote = ::write(fd, data + done, chunk);
        if (wrote < 0)
        {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}
/// The name every temporary file of a save starts with. It is short, so that the
/// temporary name fits wherever the target's name fits.
constexpr char kTemporaryPrefix[] = ".vocarell-save-";
constexpr std::size_t kTemporaryNameLength = sizeof(kTemporaryPrefix) - 1 + 6;

/// Removes the temporary files that saves in `folder` left behind when the program was
/// killed. A save holds a lock on its temporary file until it has renamed it, so a file
/// that can be locked belongs to no save under way.
void RemoveLeftoverTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.size() != kTemporaryNameLength ||
            name.compare(0, sizeof(kTemporaryPrefix) - 1, kTemporaryPrefix) != 0)
            continue;
        const std::string path = folder + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info
        {
        };
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}
} // namespace

FileWriteResult WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::string target = ResolveTarget(path);
    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return FileWriteResult::Failure(SystemReason(EISDIR));

    struct stat existing
    {
    };
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return FileWriteResult::Failure(SystemReason(EISDIR));
    // A file the user made read-only stays as it is, as it would if it were written in place.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return FileWriteResult::Failure(SystemReason(errno));

    RemoveLeftoverTemporaries(folder);
    std::string temporaryName = folder + kTemporaryPrefix + "XXXXXX";
    std::vector<char> templ(temporaryName.begin(), temporaryName.end());
    templ.push_back('\0');
    const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0)
        return FileWriteResult::Failure(SystemReason(errno));
    temporaryName = templ.data();
    // Held until the file has its final name: it tells other saves that this one is
    // under way.
    ::flock(fd, LOCK_EX);

    int error = 0;
    bool written = WriteAll(fd, bytes.data(), bytes.size(), error);
    if (written)
    {
        const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
        if (::fchmod(fd, mode) != 0)
        {
            error = errno;
            written = false;
        }
    }
    if (written && exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()))
    {
        // Keeps the owner of a file that belongs to someone else, where we may.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0)
        {
        }
    }
    if (written && ::fsync(fd) != 0)
    {
        error = errno;
        written = false;
    }
    if (written && ::rename(temporaryName.c_str(), target.c_str()) != 0)
    {
        error = errno;
        written = false;
    }
    if (::close(fd) != 0 && written)
    {
        error = errno;
        written = false;
    }
    if (!written)
    {
        ::unlink(temporaryName.c_str());
        return FileWriteResult::Failure(SystemReason(error));
    }

    // Makes the rename itself durable; a failure here leaves a complete file either way.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return FileWriteResult::Success();
}
