/*
 * Checks how the bytes of a lesson file become UTF-8 text, from telling UTF-8 and UTF-16 from a
 * legacy code page to replacing malformed sequences. Most tests run a table of byte strings with
 * their expected results through DecodeLyricText, IsUtf8Text or the conversion functions, and a
 * few go through ReadLyricText and a real file. The UTF-16, UTF-8 and legacy branches treat line
 * ends, zero bytes and blank lines differently, so an expected text belongs to its branch. The
 * tables build on shared constants for the byte-order mark and the replacement character.
 */
#include "LyricText.h"
#include "CCodePage.h"
#include "TestFiles.h"
#include "UnicodeText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// U+FEFF in UTF-8.
const std::string kBom = "\xEF\xBB\xBF";
// U+FFFD in UTF-8, the character that stands for bytes that cannot be decoded.
const std::string kFffd = "\xEF\xBF\xBD";

// Mixes Chinese with ASCII, so a wrong choice of encoding would show in the text.
const std::string kLesson = "[ti:第一课 Sally]\r\n"
                            "[00:01.00]你好，世界。\r\n"
                            "[00:03.50]Hello there, Sally!\r\n"
                            "[00:06.20]我们坐火车去北京。\r\n";
} // namespace

TEST(LyricText, SameLessonInEveryEncodingGivesTheSameLines)
{
    std::string singleCr = kLesson;
    std::string lfOnly = kLesson;
    // Removes the LF of each pair and leaves the CR. Every pass breaks up one pair, so the search
    // ends; the next loop does the same but removes the CR.
    for (std::size_t pos; (pos = singleCr.find("\r\n")) != std::string::npos;)
        singleCr.erase(pos + 1, 1);
    for (std::size_t pos; (pos = lfOnly.find("\r\n")) != std::string::npos;)
        lfOnly.erase(pos, 1);

    // UTF-16 input comes out with a single CR per line whatever its line ends were, while UTF-8
    // and GB18030 keep theirs. A UTF-8 byte-order mark stays in the text as U+FEFF.
    const struct
    {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"UTF-8", kLesson, kLesson},
        {"UTF-8 with byte-order mark", kBom + kLesson, "\uFEFF" + kLesson},
        {"GB18030", Encode(kLesson, "GB18030"), kLesson},
        {"UTF-16LE", Utf16File(kLesson), singleCr},
        {"UTF-16LE with LF line ends", Utf16File(lfOnly), singleCr},
        {"UTF-8 with LF line ends", lfOnly, lfOnly},
    };
    TempFolder folder;
    for (const auto& c : cases)
    {
        const std::string path = folder.Path("lesson.lrc");
        // The same path is written again for every case, so each reading must see the new bytes.
        WriteBytes(path, c.bytes);
        const TextReadResult read = ReadLyricText(path);
        ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
        EXPECT_EQ(read.text, c.text) << c.name;
    }
}

TEST(LyricText, EdgeCasesOfEachBranch)
{
    const std::string longLine(200, 'w');
    // Gives the expected text for the case that starts with FE FF, so the table need not spell out
    // how those bytes convert.
    CCodePage gb("GB18030");
    // In UTF-16 each line ends in one CR, blank lines vanish and a last line without a break gets
    // one. In UTF-8 and legacy text the first zero byte ends the text, and a run of CRs before an
    // LF loses one: CR CR CR LF becomes CR CR LF. Strings holding zero bytes are built with an
    // explicit length, since the constructor would otherwise stop at the first zero.
    const struct
    {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"UTF-16: blank lines are dropped", Utf16File("a\r\n\r\n\r\nb\r\n\n\r"), "a\rb\r"},
        {"UTF-16: CR LF, CR and LF mixed", Utf16File("a\r\nb\rc\nd\n\re"), "a\rb\rc\rd\re\r"},
        {"UTF-16: last line without a break is kept", Utf16File("a\r\nlast"), "a\rlast\r"},
        {"UTF-16: CR-only line ends keep every character", Utf16File("ab\rcd\r"), "ab\rcd\r"},
        {"UTF-16: CR CR LF", Utf16File("a\r\r\nb"), "a\rb\r"},
        {"UTF-16: a line longer than 150 units stays whole", Utf16File(longLine + "\r\nx"),
         longLine + "\rx\r"},
        {"UTF-16: characters outside the basic plane", Utf16File("😀汉𠀀\r\n"), "😀汉𠀀\r"},
        {"UTF-16: lone surrogate",
         std::string("\xFF\xFE\x3D\xD8"
                     "a\0",
                     6),
         kFffd + "a\r"},
        {"UTF-16: an odd last byte is ignored", std::string("\xFF\xFEh\0i\0!", 7), "hi\r"},
        {"UTF-16: mark only", "\xFF\xFE", ""},
        {"UTF-8: zero byte ends the text", std::string("ab\0cd", 5), "ab"},
        {"UTF-8: cut short in a 3-byte sequence", "ab\xE4\xBD", "ab" + kFffd},
        {"UTF-8: cut short in a 2-byte sequence", "ab\xC3", "ab" + kFffd},
        {"UTF-8: overlong form passes the test, arrives as U+FFFD", "a\xC0\x80z",
         "a" + kFffd + kFffd + "z"},
        {"UTF-8: CR CR LF", "a\r\r\nb\r\r\r\n", "a\r\nb\r\r\n"},
        {"UTF-8: empty file", "", ""},
        {"legacy: zero byte ends the text",
         Encode("你", "GB18030") + std::string("\0", 1) + Encode("好", "GB18030"), "你"},
        {"legacy: CR CR LF", Encode("你\r\r\n好", "GB18030"), "你\r\n好"},
        {"FE FF start goes through the legacy branch", std::string("\xFE\xFF\x00\x41", 4),
         gb.ToUtf8("\xFE\xFF")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeLyricText(c.bytes), c.text) << c.name;
}

TEST(LyricText, UnicodeBeyondTheBasicPlaneAndAFewBrokenBytesStayUtf8)
{
    const std::string chinese = "[ti:第二课 买火车票]\r\n"
                                "[00:01.00]请问，去上海的火车几点开？\r\n"
                                "[00:04.50]下午三点一刻开，还有两张票。\r\n"
                                "[00:08.20]我要一张硬座票，多少钱？\r\n"
                                "[00:11.75]一百二十五块。欢迎再来！\r\n";
    const std::string japanese = "[ti:第一課]\n"
                                 "[00:00.0]すみません、駅はどこですか。\n"
                                 "[00:03.5]まっすぐ行って、右に曲がってください。\n"
                                 "[00:07.25]ありがとうございます。\n";
    // Damage as editors and cut-and-paste leave it: a character cut before its last byte and
    // followed by "?", a continuation byte without its lead, a byte that UTF-8 never uses.
    std::string damaged = chinese;
    // Six bytes are the two characters; what replaces them starts with the first two bytes of a
    // three-byte character, so "?" arrives where its last byte should be.
    damaged.replace(damaged.find("上海"), 6, "\xE4\xB8?海");
    damaged.replace(damaged.find("一刻"), 3, "\xA9");
    // A length of 0 inserts the byte without removing anything.
    damaged.replace(damaged.find("欢迎"), 0, "\xFF");
    // Repeats the three edits with one U+FFFD for each broken place, so the rest of the text must
    // come through unchanged.
    const std::string damagedText = [&]
    {
        std::string text = chinese;
        text.replace(text.find("上海"), 6, kFffd + "?海");
        text.replace(text.find("一刻"), 3, kFffd);
        text.replace(text.find("欢迎"), 0, kFffd);
        return text;
    }();

    // Eight well-formed sequences per broken place are enough, seven are not.
    std::string eightAccents;
    for (int i = 0; i < 8; ++i)
        eightAccents += "\xC3\xA9";
    // One "é" is two bytes, so dropping two leaves seven whole characters.
    const std::string sevenAccents = eightAccents.substr(2);
    CCodePage gb;

    // The flag says whether the bytes count as UTF-8 in spite of damage. Eight accents and one
    // stray byte do; with seven the same bytes are read as GB18030 instead, so the expected text
    // comes from that code page.
    const struct
    {
        const char* name;
        std::string bytes;
        bool utf8;
        std::string text;
    } cases[] = {
        {"UTF-8 with emoji and a rare CJK character", "[00:01.00]好😀𠀀\r\n", true,
         "[00:01.00]好😀𠀀\r\n"},
        {"UTF-8 with a few broken places", damaged, true, damagedText},
        {"UTF-8 with byte-order mark and a broken place", kBom + "[00:01.00]é\x80" + chinese, true,
         "\uFEFF[00:01.00]é" + kFffd + chinese},
        {"GB18030 Chinese", Encode(chinese, "GB18030"), false, chinese},
        {"GB18030 Japanese", Encode(japanese, "GB18030"), false, japanese},
        {"eight sequences per broken place", eightAccents + "\x80", true, "éééééééé" + kFffd},
        {"seven sequences per broken place", sevenAccents + "\x80", false,
         gb.ToUtf8(sevenAccents + "\x80")},
    };
    for (const auto& c : cases)
    {
        // The decision and the decoding are checked separately, so a failure shows which of the
        // two went wrong.
        EXPECT_EQ(IsUtf8Text(c.bytes.data(), c.bytes.size()), c.utf8) << c.name;
        EXPECT_EQ(DecodeLyricText(c.bytes), c.text) << c.name;
    }
}

TEST(LyricText, LegacyBranchUsesTheGivenCodePage)
{
    const std::string big5 = Encode("課文", "BIG5");
    // The second argument names the code page for bytes that are not UTF-8; the calls without it
    // expect GB18030.
    EXPECT_EQ(DecodeLyricText(big5, "BIG5"), "課文");
}

TEST(LyricText, MissingFileGivesTheSystemsReason)
{
    TempFolder folder;
    const TextReadResult read = ReadLyricText(folder.Path("absent.lrc"));
    EXPECT_FALSE(read.ok);
    // The error is the system's own text for a missing file, so it is compared with strerror and
    // not with a fixed wording.
    EXPECT_EQ(read.error, std::strerror(ENOENT));

    // Reading a folder as a file must fail too, and here only the presence of a reason is checked.
    const TextReadResult folderRead = ReadLyricText(folder.Path());
    EXPECT_FALSE(folderRead.ok);
    EXPECT_FALSE(folderRead.error.empty());
}

TEST(LyricText, Utf8TestFollowsItsTable)
{
    // The test looks at lead and continuation bytes, not at the values they encode, so overlong
    // forms and encoded surrogates pass. A sequence cut off by the end of the data passes as well,
    // but one broken by a wrong byte in these short texts does not. Some literals are split
    // because a hex escape would take a following "a" as another digit.
    const struct
    {
        const char* name;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"empty", "", true},
        {"ASCII", "[00:01.00]Hello\r\n", true},
        {"zero byte is ASCII", std::string("a\0b", 3), true},
        {"two-byte", "caf\xC3\xA9", true},
        {"three-byte", "\xE4\xBD\xA0\xE5\xA5\xBD", true},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "a",
         true},
        {"lone continuation 80", "a\x80", false},
        {"lone continuation BF", "\xBF", false},
        {"two-byte lead without continuation",
         "\xC3"
         "a",
         false},
        {"two-byte lead as last byte", "a\xC3", true},
        {"overlong two-byte passes", "\xC0\xAF", true},
        {"three-byte lead with one byte left", "a\xE4\xBD", true},
        {"three-byte lead as last byte", "a\xE4", true},
        {"three-byte with bad second byte", "\xE4\x41\xA0", false},
        {"three-byte with bad third byte", "\xE4\xBD\x41", false},
        {"encoded surrogate passes", "\xED\xA0\x80", true},
        {"overlong three-byte passes", "\xE0\x80\xAF", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"four-byte lead F4", "\xF4\x8F\xBF\xBF", true},
        {"four-byte lead with two continuations", "\xF0\x9F\x98!", false},
        {"four-byte lead cut short by the end", "a\xF0\x9F", true},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"lead F8", "\xF8", false},
        {"lead FF", "\xFF\xFE", false},
        {"GB18030 text", Encode("你好", "GB18030"), false},
    };
    // The size is passed along with the pointer, so a zero byte is tested like any other and does
    // not end the text.
    for (const auto& c : cases)
        EXPECT_EQ(IsUtf8Text(c.bytes.data(), c.bytes.size()), c.utf8) << c.name;
}

TEST(CodePage, ConvertsLegacyBytesAndReplacesInvalidOnes)
{
    CCodePage gb;
    EXPECT_EQ(gb.Name(), "GB18030");
    // The emoji lies outside the basic plane, so it also exercises the four-byte form of GB18030.
    EXPECT_EQ(gb.ToUtf8(Encode("汉字😀 text", "GB18030")), "汉字😀 text");
    // 0x80 and 0xFF are not valid GB18030 leads; a lead at the end is cut short.
    EXPECT_EQ(gb.ToUtf8("a\x80"
                        "b\xFF"
                        "c\x81"),
              "a" + kFffd + "b" + kFffd + "c" + kFffd);

    // An unknown name is no error: the object falls back to GB18030, and Name tells which code
    // page is really in use.
    CCodePage unknown("NO-SUCH-CODE-PAGE");
    EXPECT_EQ(unknown.Name(), "GB18030");
    EXPECT_EQ(unknown.ToUtf8(Encode("你好", "GB18030")), "你好");
}

TEST(UnicodeText, MalformedUtf8BecomesReplacementCharacters)
{
    // A cut but otherwise well-formed start gives one U+FFFD, as for E4 BD. When the second byte
    // can never follow the lead, as in ED A0 80 or F4 90 80 80, each byte is replaced on its own,
    // which gives three and four.
    const struct
    {
        std::string bytes;
        std::string valid;
    } cases[] = {
        {"plain", "plain"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xEF\xBF\xBD", kFffd},
        {"\xED\xA0\x80x", kFffd + kFffd + kFffd + "x"},      // encoded surrogate
        {"\xE4\xBDx", kFffd + "x"},                          // one U+FFFD for the cut sequence
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd}, // above U+10FFFF
        {"\xFE", kFffd},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ValidUtf8(c.bytes.data(), c.bytes.size()), c.valid);
        // Going through UTF-16 and back must replace the same bytes in the same number, so both
        // routes agree on malformed input.
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.bytes)), c.valid);
    }
}
