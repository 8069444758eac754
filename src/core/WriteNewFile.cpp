/*
 * Creates a file under a name that must still be free, by filling a temporary neighbour and then
 * hard-linking it to that name. The early look at the path only spares work: link decides, so a
 * name taken in the meantime is still reported as existing. Once the temporary file has been made,
 * every way out unlinks it, and ok is set only after the link has succeeded.
 */
#include "WriteNewFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

NewFileResult WriteNewFile(const std::string& path, const std::string& bytes)
{
    NewFileResult result;
    const auto slash = path.find_last_of('/');
    // "a.txt" gives "." and "/a.txt" gives "", so the temporary path starts with "./" or "/". It
    // must be in the target's folder because a hard link cannot cross file systems.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    struct stat existing;
    // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
    if (::lstat(path.c_str(), &existing) == 0)
    {
        result.exists = true;
        result.error = path + " exists already.";
        return result;
    }
    std::string temp = folder + "/.vocarell-new-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
    {
        const int error = errno;
        result.folderRefused = error == EACCES || error == EROFS || error == EPERM;
        result.error = folder + ": " + std::strerror(error);
        return result;
    }
    temp = name.data();
    ::fchmod(
        fd, 0644 &
                ~[]
                {
                    const mode_t mask = ::umask(0);
                    ::umask(mask);
                    return mask;
                }());
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const bool complete = written == bytes.size() && ::fsync(fd) == 0;
    // Kept before close and unlink, which may change errno.
    const int writeError = errno;
    ::close(fd);
    if (!complete)
    {
        ::unlink(temp.c_str());
        result.error = path + ": " + std::strerror(writeError);
        return result;
    }
    // link() gives the file its name only when no file has it: a file made meanwhile stays.
    if (::link(temp.c_str(), path.c_str()) != 0)
    {
        const int error = errno;
        ::unlink(temp.c_str());
        result.exists = error == EEXIST;
        result.error = path + ": " + std::strerror(error);
        return result;
    }
    ::unlink(temp.c_str());
    result.ok = true;
    return result;
}
