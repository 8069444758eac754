/*
 * Converts text between UTF-8 and UTF-16 and repairs malformed UTF-8, without ever reporting an
 * error. Utf8ToUtf16 and ValidUtf8 both walk their input with DecodeUtf8, which moves the position
 * by at least one byte per call, so their loops end on any input. Utf16ToUtf8 joins surrogate
 * pairs itself and leaves the byte layout to AppendUtf8. No state is kept between calls, so a
 * character split over two buffers is not put back together.
 */
#include "UnicodeText.h"

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

/// Decodes one UTF-8 sequence at `bytes[pos]` and advances `pos` past it. A malformed
/// sequence gives U+FFFD and advances past its longest valid beginning (at least one
/// byte), so that a following well-formed character is not swallowed.
char32_t DecodeUtf8(const unsigned char* bytes, std::size_t length, std::size_t& pos)
{
    // The caller must make sure that `pos` is below `length`; this first read is not checked.
    const unsigned char lead = bytes[pos++];
    if (lead < 0x80)
        return lead;

    std::size_t more = 0;
    char32_t value = 0;
    // The allowed range of the second byte rules out overlong forms, surrogates and
    // values above U+10FFFF.
    unsigned char low = 0x80;
    // For example, ED A0 80 would spell the surrogate U+D800, so after ED the second byte may not
    // exceed 9F.
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        more = 1;
        value = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        more = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        more = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
    {
        // Stray continuation bytes (80 to BF), C0 and C1, which could start only overlong forms,
        // and F5 to FF end up here.
        return kReplacement;
    }

    for (std::size_t i = 0; i < more; ++i)
    {
        if (pos >= length)
            return kReplacement;
        const unsigned char next = bytes[pos];
        // The offending byte is not consumed: E4 B8 41 gives one U+FFFD, and the next call returns
        // "A".
        if (next < low || next > high)
            return kReplacement;
        // The narrowed range applies to the second byte alone.
        low = 0x80;
        high = 0xBF;
        // E4 B8 AD runs through 0x4 and 0x138 to 0x4E2D.
        value = (value << 6) | (next & 0x3F);
        ++pos;
    }
    return value;
}
} // namespace

// The value is not checked: a surrogate passed in would come out as three bytes of invalid UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80)
    {
        out += static_cast<char>(codePoint);
    }
    else if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::u16string Utf8ToUtf16(const char* bytes, std::size_t length)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    std::u16string units;
    // A sequence never yields more units than it has bytes, so this is enough.
    units.reserve(length);
    std::size_t pos = 0;
    while (pos < length)
    {
        const char32_t c = DecodeUtf8(data, length, pos);
        if (c < 0x10000)
        {
            units += static_cast<char16_t>(c);
        }
        else
        {
            // U+1F600 leaves 0xF600 after the subtraction, which splits into D83D and DE00.
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return units;
}

std::u16string Utf8ToUtf16(const std::string& text)
{
    return Utf8ToUtf16(text.data(), text.size());
}

std::string Utf16ToUtf8(const char16_t* units, std::size_t count)
{
    std::string out;
    // Merely a starting size, since one unit can take three bytes.
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
        {
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            // One unit is consumed, so D800 0041 becomes U+FFFD followed by "A".
            AppendUtf8(out, kReplacement);
        }
        else
        {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& units)
{
    return Utf16ToUtf8(units.data(), units.size());
}

std::string ValidUtf8(const char* bytes, std::size_t length)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    std::string out;
    out.reserve(length);
    std::size_t pos = 0;
    while (pos < length)
    {
        // DecodeUtf8 moves `pos`, so the start is kept to copy the original bytes.
        const std::size_t start = pos;
        const char32_t c = DecodeUtf8(data, length, pos);
        if (c == kReplacement) // also a genuine U+FFFD, which has the same bytes
            AppendUtf8(out, kReplacement);
        else
            out.append(bytes + start, pos - start);
    }
    return out;
}
