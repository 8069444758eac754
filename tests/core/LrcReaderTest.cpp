// Reading LRC text into the sentences the page renders. The page's own reader is held to
// the same results over real files in the page tests; these are the cases that matter.
#include "LrcReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Timed = std::vector<std::pair<std::string, std::string>>; // time text, shown text

// Pairs of plain strings let a whole reading be compared at once, including the order of the
// sentences and the exact text of each time.
Timed SentencesOf(const std::string& lrc)
{
    Timed sentences;
    for (const LrcReader::Sentence& sentence : LrcReader(lrc).Sentences())
        sentences.emplace_back(sentence.time, sentence.Text());
    return sentences;
}

struct Case
{
    // Printed when the case fails, since the loop checks all cases on the same line.
    const char* name;
    const char* lrc;
    Timed sentences;
};

TEST(LrcReaderTest, ReadsEveryTagFormWordMarksSharedTimesAndOffsets)
{
    // Minutes count 60 seconds and the digits after the second colon are a fraction: "[1:02:5]" is
    // 60 + 2 + 0.5 = 62.5, and "[100:01:250]" is 6001.25. Empty parts of a classic tag count as
    // zero, so "[:.]" is time 0 and sorts first.
    const std::vector<Case> cases = {
        {"the classic tag, empty parts and text before it",
         "[ti:x]\n[00:01.50]a\n[:.5]b\nspeaker: [00:03.00]c\n[:.]d\n# comment\n",
         {{"0", "d"}, {"0.5", "b"}, {"1.5", "a"}, {"3", "c"}}},
        {"[mm:ss] and [mm:ss:xx], one to three digits of minutes and fraction",
         "[00:05]five\n[1:02:5]b\n[100:01:250]c\n[0001:02]no\n[00:5]no\n[00:05:1234]no\n",
         {{"5", "five"}, {"62.5", "b"}, {"6001.25", "c"}}},
        {"only a leading tag of the new forms counts",
         "Meeting at [10:30] today\n[00:02]x [00:03] y\n",
         {{"2", "x [00:03] y"}}},
        {"several leading tags, after blanks; a classic tag takes the tags after it",
         " \t[00:12.00][01:45.30]Chorus\nnote [00:30.00][00:31]Verse\n\u3000[00:40]wide\n",
         {{"12", "Chorus"}, {"30", "Verse"}, {"31", "Verse"}, {"40", "wide"}, {"105.3", "Chorus"}}},
        {"word marks go; a mark between blanks leaves one",
         "[00:01.00]<00:01.00>One <00:01.50> two<00:02.00>three <00:02:50>\t<00:03>four\n"
         "[00:04.00]kept <00:04.1234> <1234:00.00> <0:0>x <00:05.0\n",
         {{"1", "One twothree four"}, {"4", "kept <00:04.1234> <1234:00.00> x <00:05.0"}}},
        {"lines at one time are one sentence; blank ones add nothing",
         "[00:01.00]Hello\n[00:01.00]你好\n[00:03]\n[00:03.00]Bye\n[00:03]  \n[00:05]\n",
         {{"1", "Hello\n你好"}, {"3", "Bye"}, {"5", ""}}},
        {"the offset moves every line, rounds to the millisecond, never below 0",
         "[offset:+100]\n[00:00.05]A\n[00:01.0004]B\n[00:01.0015]C\n[00:00.10]D\n",
         {{"0", "A\nD"}, {"0.9", "B"}, {"0.902", "C"}}},
        {"the last offset counts",
         "[offset:+100]\n[00:01.00]A\n[offset: -250 ]\n",
         {{"1.25", "A"}}},
        {"offsets that are no number, and an offset of 0",
         "[offset:+/- ms]\n[offset:]\n[00:01.00]A\n[offset:1000]\n[offset:-0]\n",
         {{"1", "A"}}},
        {"line ends: CR LF, CR and LF, with CR CR LF between",
         "[00:01]a\r\n[00:02]b\r[00:03]c\n[00:04]d\r\r\n",
         {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SentencesOf(c.lrc), c.sentences) << c.name;
}

TEST(LrcReaderTest, TimeTextsAreThePagesNumbers)
{
    // The texts follow JavaScript's way of writing numbers: the shortest digits that give the same
    // double, with an exponent below 1e-6 and from 1e21 up. So 60 + 59.99 shows its binary
    // rounding, 6e20 is written out in full and 6e21 is not. Four hundred nines exceed the range
    // of a double and give "Infinity".
    const std::vector<std::pair<std::string, std::string>> times = {
        {"[01:59.99]", "119.99000000000001"},
        {"[02:83.37]", "203.37"},
        {"[00:00.1]", "0.1"},
        {"[000:05.1234]", "5.1234"},
        {"[00:00.0000001]", "1e-7"},
        {"[00:00.000001]", "0.000001"},
        {"[99999999999999999999:00.]", "6e+21"},
        {"[9999999999999999999:00.]", "600000000000000000000"},
        {"[0:12345678901234567890123.]", "1.2345678901234568e+22"},
        {"[" + std::string(400, '9') + ":0.]", "Infinity"},
    };
    for (const auto& [tag, time] : times)
    {
        const LrcReader reader(tag + "x");
        // Stops here if the tag was not recognised, because the next line reads the first element.
        ASSERT_EQ(reader.Sentences().size(), 1u) << tag;
        EXPECT_EQ(reader.Sentences()[0].time, time) << tag;
    }
    // The number is compared with a tolerance of a few last-place units, while the time texts
    // above must match exactly.
    EXPECT_DOUBLE_EQ(LrcReader("[01:16.23]x").Sentences()[0].seconds, 76.23);
}

TEST(LrcReaderTest, TheLastTitleTagGivesTheTitle)
{
    // The second tag wins, blanks around the title are dropped, the wide space U+3000 included,
    // and the "x" after the bracket is no part of it.
    EXPECT_EQ(LrcReader("[ti: First ]\n[ti:\u3000Second title\t]x\n[00:01]a").Title(),
              "Second title");
    // Without a closing bracket the title runs to the end of the line.
    EXPECT_EQ(LrcReader("[ti:no end").Title(), "no end");
    EXPECT_EQ(LrcReader("[00:01]a").Title(), "");
}
} // namespace
