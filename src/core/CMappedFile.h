#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// A file mapped read-only into memory: its pages are read when touched, never all at
/// once. Empty files and files that cannot be mapped give an error instead.
class CMappedFile
{
public:
    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(CMappedFile&& other) noexcept;
    CMappedFile& operator=(CMappedFile&& other) noexcept;
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    /// Maps the file at `path`; on failure returns false with `error` set to the reason.
    bool Open(const std::string& path, std::string& error);

    std::string_view Bytes() const { return {m_data, m_size}; }
    std::size_t Size() const { return m_size; }

private:
    void Close();

    const char* m_data = nullptr;
    std::size_t m_size = 0;
};
