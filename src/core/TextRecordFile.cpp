/*
 * Converts between a string and the bytes of a stored record, in memory or through a file. Reading
 * loads the whole file, decodes the length field first and lets the tag found there choose between
 * UTF-16 units and legacy bytes. Writing builds the complete record before the file is touched, so
 * a text that cannot be encoded leaves the old file alone. The limits in ReadLength and
 * EncodeTextRecord mirror one another and must change together.
 */
#include "TextRecordFile.h"

#include "ReadWholeFile.h"
#include "UnicodeText.h"
#include "WriteFileAtomically.h"

#include <cstdint>
#include <limits>

namespace
{
const char* const kCutShort = "文件不完整，数据不全";
const char* const kTooLong = "文字太长，无法保存";

/// Reads little-endian integers from a byte range, noting when it runs out.
class CByteReader
{
public:
    CByteReader(const char* bytes, std::size_t size)
        : m_bytes(reinterpret_cast<const unsigned char*>(bytes)), m_size(size)
    {
    }

    // On failure neither `value` nor the position changes.
    bool Read(std::uint64_t& value, std::size_t width)
    {
        // m_pos never exceeds m_size, so the subtraction cannot wrap.
        if (m_size - m_pos < width)
            return false;
        value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value |= std::uint64_t(m_bytes[m_pos + i]) << (8 * i);
        m_pos += width;
        return true;
    }

    std::size_t Left() const { return m_size - m_pos; }
    const unsigned char* Here() const { return m_bytes + m_pos; }

private:
    const unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

/// Decodes a length field. `tagged` tells whether the Unicode tag was seen (a 16-bit
/// FFFE right after the first FF, then the length again). Returns false when the bytes
/// run out.
bool ReadLength(CByteReader& reader, std::uint64_t& length, bool& tagged)
{
    tagged = false;
    std::uint64_t value = 0;
    if (!reader.Read(value, 1))
        return false;
    if (value < 0xFF)
    {
        length = value;
        return true;
    }
    if (!reader.Read(value, 2))
        return false;
    // The bytes FF FE FF FF 2C 01 give FF, then 0xFFFE (tagged), then FF again, then 0x012C: a
    // length of 300.
    if (value == 0xFFFE)
    {
        tagged = true;
        if (!reader.Read(value, 1))
            return false;
        if (value < 0xFF)
        {
            length = value;
            return true;
        }
        if (!reader.Read(value, 2))
            return false;
    }
    if (value < 0xFFFF)
    {
        length = value;
        return true;
    }
    return reader.Read(length, 4);
}

void AppendLittleEndian(std::string& out, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
} // namespace

TextReadResult DecodeTextRecord(const char* bytes, std::size_t size,
                                const std::string& legacyCodePage)
{
    CByteReader reader(bytes, size);
    std::uint64_t length = 0;
    bool tagged = false;
    if (!ReadLength(reader, length, tagged))
        return TextReadResult::Failure(kCutShort);

    if (!tagged)
    {
        if (length > reader.Left())
            return TextReadResult::Failure(kCutShort);
        CCodePage codePage(legacyCodePage);
        return TextReadResult::Success(
            codePage.ToUtf8(reinterpret_cast<const char*>(reader.Here()), length));
    }

    // Checked before the allocation, so a damaged length of up to 2^32 - 1 units fails here
    // instead of claiming gigabytes.
    if (length > reader.Left() / 2)
        return TextReadResult::Failure(kCutShort);
    std::u16string units(length, u'\0');
    const unsigned char* text = reader.Here();
    // Joining the bytes by hand keeps the result independent of the machine's byte order and of
    // alignment.
    for (std::size_t i = 0; i < length; ++i)
        units[i] = static_cast<char16_t>(text[2 * i] | (text[2 * i + 1] << 8));
    return TextReadResult::Success(Utf16ToUtf8(units));
}

TextReadResult ReadTextRecordFile(const std::string& path, const std::string& legacyCodePage)
{
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error))
        return TextReadResult::Failure(error);
    return DecodeTextRecord(bytes.data(), bytes.size(), legacyCodePage);
}

bool EncodeTextRecord(const std::string& text, std::string& record)
{
    const std::u16string units = Utf8ToUtf16(text);
    const std::uint64_t n = units.size();
    // Tested before `record` is cleared, so the caller's string is unchanged on failure.
    if (n > std::numeric_limits<std::uint32_t>::max())
        return false;

    record.clear();
    // The longest header is 3 bytes of tag, 3 of escape and a 4-byte length.
    record.reserve(10 + 2 * units.size());
    record += "\xFF\xFE\xFF";
    // 255 is the byte that announces a wider field, so one byte holds at most 254.
    if (n <= 254)
    {
        AppendLittleEndian(record, n, 1);
    }
    else if (n <= 0xFFFD)
    {
        // 0xFFFE and 0xFFFF stay out of this form, because after an FF ReadLength takes them for
        // the tag and the escape to 32 bits. 300 becomes FF 2C 01.
        record += '\xFF';
        AppendLittleEndian(record, n, 2);
    }
    else
    {
        // 65534 becomes FF FF FF FE FF 00 00.
        record += "\xFF\xFF\xFF";
        AppendLittleEndian(record, n, 4);
    }
    for (char16_t unit : units)
        AppendLittleEndian(record, unit, 2);
    return true;
}

FileWriteResult WriteTextRecordFile(const std::string& path, const std::string& text)
{
    std::string record;
    if (!EncodeTextRecord(text, record))
        return FileWriteResult::Failure(kTooLong);
    return WriteFileAtomically(path, record);
}
