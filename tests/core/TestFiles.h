/*
 * Gives the tests scratch folders, raw file access and sample text in other encodings. A test
 * keeps a TempFolder on its stack, asks it for paths and writes or reads them byte for byte, so
 * line ends and zero bytes come through unchanged. The encoders return their bytes as strings
 * without touching the disk, so a test can save them or hand them straight to a decoder.
 */
#pragma once

#include "UnicodeText.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <string>
#include <vector>

/// A fresh folder under the system's temporary folder, removed with its contents at the
/// end of the test.
class TempFolder
{
public:
    TempFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "vocarell-XXXXXX").string();
        std::vector<char> buffer(templ.begin(), templ.end());
        // mkdtemp writes the final name over the six X's, so it needs a writable buffer ending in
        // a zero.
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()))
            m_path = buffer.data();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // A test may have taken away write permission, and without it the folder's entries could
        // not be removed.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

    /// The names of the entries in the folder.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        // The order of a directory listing is unspecified, so look names up instead of relying on
        // positions.
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string m_path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators skip no white space, unlike formatted reading with >>.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// `utf8` converted to the encoding `to` with iconv (for building sample files).
inline std::string Encode(const std::string& utf8, const char* to)
{
    iconv_t cd = ::iconv_open(to, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    // Cuts the buffer to the bytes written: its size less the room iconv left over.
    out.resize(out.size() - outLeft);
    return out;
}

/// A UTF-16LE file: byte-order mark, then the units of `utf8`.
inline std::string Utf16File(const std::string& utf8)
{
    std::string out = "\xFF\xFE";
    for (char16_t unit : Utf8ToUtf16(utf8))
    {
        // Low byte first: "课" is U+8BFE and becomes FE 8B.
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}
