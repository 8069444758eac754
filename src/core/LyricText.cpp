#include "LyricText.h"

#include "ReadWholeFile.h"
#include "UnicodeText.h"

#include <cstring>

namespace
{
/// How many well-formed multi-byte sequences a text needs for each broken place to be read
/// as UTF-8 all the same. Legacy Chinese and Japanese text forms UTF-8 sequences by chance,
/// but only about one for every two or three broken places.
constexpr std::size_t kSequencesPerBrokenPlace = 8;

bool IsContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

/// The number of continuation bytes that follow a UTF-8 lead byte: 0 for ASCII, -1 for a
/// byte that starts no sequence (a continuation byte, or F5 to FF).
int ContinuationsAfter(unsigned char lead)
{
    if (lead <= 0x7F)
        return 0;
    if (lead <= 0xBF)
        return -1;
    if (lead <= 0xDF)
        return 1;
    if (lead <= 0xEF)
        return 2;
    if (lead <= 0xF4)
        return 3;
    return -1;
}

/// The bytes before the first zero byte.
std::size_t LengthBeforeZero(const std::string& bytes)
{
    const std::size_t zero = bytes.find('\0');
    return zero == std::string::npos ? bytes.size() : zero;
}

/// UTF-16LE text after its byte-order mark, read line by line. A line ends at CR LF, at a
/// CR alone or at an LF alone. Each line that is not empty is kept with one CR after it;
/// empty lines are dropped.
std::u16string ReadUtf16Lines(const std::string& bytes)
{
    std::u16string result;
    std::u16string line;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [data](std::size_t i)
    { return static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)); };
    for (std::size_t i = 1; i < units; ++i)
    {
        const char16_t unit = unitAt(i);
        if (unit != u'\r' && unit != u'\n')
        {
            line += unit;
            continue;
        }
        if (unit == u'\r' && i + 1 < units && unitAt(i + 1) == u'\n')
            ++i;
        if (line.empty())
            continue;
        result += line;
        result += u'\r';
        line.clear();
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
    std::size_t sequences = 0; // well-formed multi-byte sequences
    std::size_t broken = 0;    // places where the bytes are no UTF-8
    std::size_t i = 0;
    while (i < length)
    {
        const int needed = ContinuationsAfter(data[i]);
        if (needed == 0)
        {
            i += 1;
            continue;
        }
        if (needed < 0)
        {
            ++broken;
            i += 1;
            continue;
        }
        // A sequence cut short by the end of the buffer ends the test without counting.
        if (i + needed >= length)
            break;
        int followed = 0;
        while (followed < needed && IsContinuation(data[i + 1 + followed]))
            ++followed;
        if (followed == needed)
            ++sequences;
        else
            ++broken;
        i += 1 + followed;
    }
    return broken == 0 || sequences >= kSequencesPerBrokenPlace * broken;
}

std::string DecodeLyricText(const std::string& bytes, const std::string& codePage)
{
    std::string text;
    // The UTF-16LE mark comes first: FF is no UTF-8 byte, and UTF-16 text can hold enough
    // byte pairs that look like UTF-8 to pass the test's tolerance for broken places.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
    {
        text = Utf16ToUtf8(ReadUtf16Lines(bytes));
    }
    else if (IsUtf8Text(bytes.data(), bytes.size()))
    {
        // A byte-order mark stays in the text as U+FEFF; broken places become U+FFFD.
        text = ValidUtf8(bytes.data(), LengthBeforeZero(bytes));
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
