// Random and mutated input for the readers of data files and lyric files: whatever the
// bytes, reading ends, never crashes and gives valid UTF-8.
#include "LyricText.h"
#include "TestFiles.h"
#include "TextRecordFile.h"
#include "UnicodeText.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Draws everything from one generator, so each call shifts what the later calls give. Adding or
// reordering calls changes all the inputs that follow.
class CInputMaker
{
public:
    explicit CInputMaker(unsigned seed) : m_random(seed) {}

    // A number from 0 to n - 1. n must be at least 1, since 0 - 1 would wrap round to the largest
    // size.
    std::size_t Below(std::size_t n)
    {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }

    /// A byte, often one of those that steer the readers.
    char Byte()
    {
        static const unsigned char interesting[] = {0x00, 0x0A, 0x0D, 0x80, 0xBF, 0xC3, 0xD8,
                                                    0xDC, 0xE4, 0xED, 0xEF, 0xF0, 0xFE, 0xFF};
        // Half the bytes come from the list; sizeof gives its count because each element is one
        // byte.
        if (Below(2) == 0)
            return static_cast<char>(interesting[Below(sizeof interesting)]);
        return static_cast<char>(Below(256));
    }

    std::string RandomBytes(std::size_t maxLength)
    {
        // The + 1 makes maxLength itself possible, and the empty string too.
        std::string bytes(Below(maxLength + 1), '\0');
        for (char& b : bytes)
            b = Byte();
        return bytes;
    }

    /// Valid UTF-8 text of random code points from several planes (no surrogates).
    std::string RandomText(std::size_t maxChars)
    {
        std::string text;
        const std::size_t count = Below(maxChars + 1);
        for (std::size_t i = 0; i < count; ++i)
        {
            char32_t c = 0;
            // Five equally likely kinds, so line breaks turn up far more often than they would
            // among random code points.
            switch (Below(5))
            {
            case 0:
                c = static_cast<char32_t>(Below(0x80));
                break;
            case 1:
                c = static_cast<char32_t>(0x4E00 + Below(0x5000));
                break;
            case 2:
                // The highest value is 0x10000 + 0xFFFFF = 0x10FFFF, the last code point of
                // Unicode. These take two UTF-16 units each.
                c = static_cast<char32_t>(0x10000 + Below(0x100000));
                break;
            case 3:
                c = Below(2) ? U'\r' : U'\n';
                break;
            default:
                // Ends at 0xD7FF, just below the surrogates, which valid UTF-8 cannot hold.
                c = static_cast<char32_t>(0x80 + Below(0xD800 - 0x80));
                break;
            }
            AppendUtf8(text, c);
        }
        return text;
    }

    /// `bytes` with a few bytes changed, inserted or removed, or cut short.
    std::string Mutate(std::string bytes)
    {
        const std::size_t edits = 1 + Below(4);
        for (std::size_t i = 0; i < edits; ++i)
        {
            // Below cannot take 0, so empty input uses position 0, where an insertion is still
            // possible.
            const std::size_t pos = bytes.empty() ? 0 : Below(bytes.size());
            switch (Below(4))
            {
            case 0:
                if (!bytes.empty())
                    bytes[pos] = Byte();
                break;
            case 1:
                // pos is below the size, so the new byte goes before an existing one and never at
                // the very end, except in an empty string.
                bytes.insert(bytes.begin() + pos, Byte());
                break;
            case 2:
                if (!bytes.empty())
                    bytes.erase(pos, 1);
                break;
            default:
                // Keeps the first pos bytes: at least one byte is lost, and with pos 0 all of
                // them.
                bytes.resize(pos);
                break;
            }
        }
        return bytes;
    }

private:
    std::mt19937 m_random;
};

bool IsValidUtf8(const std::string& text)
{
    // ValidUtf8 hands the text back unchanged only when nothing in it needed repair.
    return ValidUtf8(text.data(), text.size()) == text;
}

} // namespace

TEST(TextReadingRobustness, RandomAndMutatedInputIsReadSafely)
{
    // The fixed seed makes a failing "input N" come up again at the next run of the same build.
    CInputMaker maker(20261215);
    TempFolder folder;
    for (int i = 0; i < 4000; ++i)
    {
        const std::string text = maker.RandomText(40);
        std::string record;
        ASSERT_TRUE(EncodeTextRecord(text, record));

        std::string input;
        // Pure noise seldom gets past a reader's first checks. Inputs that began as a valid
        // record, UTF-16 file, GB18030 or UTF-8 text reach further in before they go wrong.
        switch (maker.Below(5))
        {
        case 0:
            input = maker.RandomBytes(80);
            break;
        case 1:
            input = maker.Mutate(record);
            break;
        case 2:
            input = maker.Mutate(Utf16File(text));
            break;
        case 3:
            input = maker.Mutate(Encode(text, "GB18030"));
            break;
        default:
            input = maker.Mutate(text);
            break;
        }

        const TextReadResult fromRecord = DecodeTextRecord(input.data(), input.size());
        // Damaged input may still decode; if it does not, there must be a reason to show.
        EXPECT_TRUE(fromRecord.ok || !fromRecord.error.empty());
        EXPECT_TRUE(IsValidUtf8(fromRecord.text)) << "input " << i;

        // Either answer is right for such input. The call only has to return.
        IsUtf8Text(input.data(), input.size());
        EXPECT_TRUE(IsValidUtf8(DecodeLyricText(input))) << "input " << i;

        // The unchanged record always reads back as the text it was made from.
        const TextReadResult roundTrip = DecodeTextRecord(record.data(), record.size());
        // Fatal, as a plain record that fails to read back makes the remaining rounds pointless.
        ASSERT_TRUE(roundTrip.ok);
        EXPECT_EQ(roundTrip.text, text) << "input " << i;

        // Disk access is slow, so only 20 of the 4000 rounds go through a file.
        if (i % 200 == 0)
        {
            const std::string path = folder.Path("random.run");
            ASSERT_TRUE(WriteTextRecordFile(path, text).ok);
            EXPECT_EQ(ReadTextRecordFile(path).text, text);
            // Puts the damaged bytes in the same file, so both file readers meet input the writer
            // never made.
            WriteBytes(path, input);
            EXPECT_TRUE(IsValidUtf8(ReadTextRecordFile(path).text));
            EXPECT_TRUE(IsValidUtf8(ReadLyricText(path).text));
        }
    }
    // All the saves used one name, so a second entry would be a temporary file left behind.
    EXPECT_EQ(folder.Entries().size(), 1u);
}
