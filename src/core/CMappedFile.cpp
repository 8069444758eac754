/*
 * Owns one read-only mapping, held as a pointer and a size that are set and cleared together. Open
 * drops the old mapping before it tries the new file, so a failed Open leaves the object empty.
 * Moving hands the mapping over and empties the source, so that it is unmapped once.
 */
#include "CMappedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

CMappedFile::~CMappedFile() { Close(); }

CMappedFile::CMappedFile(CMappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

CMappedFile& CMappedFile::operator=(CMappedFile&& other) noexcept
{
    // Without this test a self-move would unmap the very bytes it is to keep.
    if (this != &other)
    {
        Close();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void CMappedFile::Close()
{
    if (m_data)
        ::munmap(const_cast<char*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
}

bool CMappedFile::Open(const std::string& path, std::string& error)
{
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
    {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode))
    {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    // mmap refuses a length of zero, so an empty file gets its own message here.
    if (info.st_size == 0)
    {
        error = "the file is empty";
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // Kept before close(), which may overwrite errno. The mapping itself stays valid once the
    // descriptor is closed.
    const int mapError = errno;
    ::close(fd);
    if (data == MAP_FAILED)
    {
        error = std::string("cannot be mapped: ") + std::strerror(mapError);
        return false;
    }
    m_data = static_cast<const char*>(data);
    m_size = size;
    return true;
}
