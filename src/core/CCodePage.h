#pragma once

#include <cstddef>
#include <string>

/// A legacy (non-Unicode) code page such as GB18030, in which older lyric files and
/// hand-written data files are stored. Converts its bytes to UTF-8.
class CCodePage
{
public:
    /// The code page used when none is configured.
    static constexpr const char* kDefaultName = "GB18030";

    /// Opens the code page called `name` (an iconv name such as "GB18030", "BIG5",
    /// "CP1252"). An unknown name falls back to the default code page.
    explicit CCodePage(const std::string& name = kDefaultName);
    ~CCodePage();

    CCodePage(const CCodePage&) = delete;
    CCodePage& operator=(const CCodePage&) = delete;

    /// The name of the code page in use (the default one when `name` was unknown).
    const std::string& Name() const { return m_name; }

    /// Converts `length` bytes to UTF-8. Bytes that are not valid in the code page become
    /// U+FFFD; the conversion never fails.
    std::string ToUtf8(const char* bytes, std::size_t length);
    std::string ToUtf8(const std::string& bytes) { return ToUtf8(bytes.data(), bytes.size()); }

private:
    std::string m_name;
    void* m_converter = nullptr; // iconv_t, or null when no converter could be opened
};
