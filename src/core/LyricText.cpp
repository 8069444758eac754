#include "LyricText.h"

#include "ReadWholeFile.h"
#include "UnicodeText.h"

#include <cstring>

namespace
{
bool IsContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

/// The bytes before the first zero byte.
std::size_t LengthBeforeZero(const std::string& bytes)
{
    const std::size_t zero = bytes.find('\0');
    return zero == std::string::npos ? bytes.size() : zero;
}

/// UTF-16LE text after its byte-order mark, read line by line. A line ends at a CR; the
/// unit after the CR is taken as the LF of a CR LF pair and skipped. Each line that is not
/// empty is kept with one CR after it. A CR that ends an empty line is dropped, so the LF
/// after a blank line starts the next line.
std::u16string ReadUtf16Lines(const std::string& bytes)
{
    std::u16string result;
    std::u16string line;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 1; i < units; ++i)
    {
        const char16_t unit = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        if (unit != u'\r')
        {
            line += unit;
            continue;
        }
        if (line.empty())
            continue;
        result += line;
        result += u'\r';
        line.clear();
        // Only an LF is swallowed: in a file with CR-only line ends the next line's first
        // character stays.
        if (i + 1 < units && data[2 * (i + 1)] == '\n' && data[2 * (i + 1) + 1] == 0)
            ++i;
    }
    if (!line.empty())
    {
        result += line;
        result += u'\r';
    }
    return result;
}

/// Replaces every CR CR LF with CR LF, scanning once from the left.
std::string CollapseDoubleCarriageReturns(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;)
    {
        const std::size_t found = text.find("\r\r\n", pos);
        if (found == std::string::npos)
        {
            out.append(text, pos, std::string::npos);
            return out;
        }
        out.append(text, pos, found - pos);
        out += "\r\n";
        pos = found + 3;
    }
}
} // namespace

bool IsUtf8Text(const char* bytes, std::size_t length)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = data[i];
        if (lead <= 0x7F)
        {
            i += 1;
        }
        else if (lead <= 0xBF)
        {
            return false;
        }
        else if (lead <= 0xDF)
        {
            if (i + 1 >= length)
                return true;
            if (!IsContinuation(data[i + 1]))
                return false;
            i += 2;
        }
        else if (lead <= 0xEF)
        {
            if (i + 2 >= length)
                return true;
            if (!IsContinuation(data[i + 1]) || !IsContinuation(data[i + 2]))
                return false;
            i += 3;
        }
        else
        {
            return false;
        }
    }
    return true;
}

std::string DecodeLyricText(const std::string& bytes, const std::string& codePage)
{
    std::string text;
    if (IsUtf8Text(bytes.data(), bytes.size()))
    {
        // A byte-order mark stays in the text as U+FEFF.
        text = ValidUtf8(bytes.data(), LengthBeforeZero(bytes));
    }
    else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
             static_cast<unsigned char>(bytes[1]) == 0xFE)
    {
        text = Utf16ToUtf8(ReadUtf16Lines(bytes));
    }
    else
    {
        CCodePage legacy(codePage);
        text = legacy.ToUtf8(bytes.data(), LengthBeforeZero(bytes));
    }
    return CollapseDoubleCarriageReturns(text);
}

TextReadResult ReadLyricText(const std::string& path, const std::string& codePage)
{
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error))
        return TextReadResult::Failure(error);
    return TextReadResult::Success(DecodeLyricText(bytes, codePage));
}
