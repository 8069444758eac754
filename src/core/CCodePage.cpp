#include "CCodePage.h"

#include "UnicodeText.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace
{
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

void* OpenToUtf8(const std::string& from)
{
    const iconv_t cd = ::iconv_open("UTF-8", from.c_str());
    return cd == kNoConverter ? nullptr : cd;
}
} // namespace

CCodePage::CCodePage(const std::string& name) : m_name(name)
{
    if (!m_name.empty())
        m_converter = OpenToUtf8(m_name);
    if (!m_converter)
    {
        m_name = kDefaultName;
        m_converter = OpenToUtf8(m_name);
    }
}

CCodePage::~CCodePage()
{
    if (m_converter)
        ::iconv_close(static_cast<iconv_t>(m_converter));
}

std::string CCodePage::ToUtf8(const char* bytes, std::size_t length)
{
    std::string out;
    if (!m_converter)
    {
        // No converter at all (iconv lacks every module): keep ASCII, mark the rest.
        for (std::size_t i = 0; i < length; ++i)
        {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            AppendUtf8(out, byte < 0x80 ? byte : 0xFFFD);
        }
        return out;
    }

    const auto cd = static_cast<iconv_t>(m_converter);
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state

    std::vector<char> buffer(4096);
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = length;
    while (inLeft > 0)
    {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        out.append(buffer.data(), buffer.size() - outLeft);
        if (error == EILSEQ)
        {
            // An invalid sequence: one replacement character, then go on after its
            // first byte.
            AppendUtf8(out, 0xFFFD);
            ++in;
            --inLeft;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        else if (error == EINVAL)
        {
            // The text ends inside a multi-byte sequence.
            AppendUtf8(out, 0xFFFD);
            break;
        }
        else if (error != 0 && error != E2BIG)
        {
            AppendUtf8(out, 0xFFFD);
            break;
        }
    }
    // Flushes any shift state the code page keeps.
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    return out;
}
