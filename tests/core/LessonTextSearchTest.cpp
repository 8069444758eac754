// Matching a lesson's text in the host, by the rules the page colours the text by.
#include "LessonTextSearch.h"
#include "LessonScript.h"
#include "UnicodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
LessonScript Lyric(const std::string& text, bool subtitles = false)
{
    LessonScript script;
    script.ok = true;
    script.text = text;
    script.subtitles = subtitles;
    return script;
}

std::string Joined(const std::string& text, bool subtitles = false)
{
    return Utf16ToUtf8(JoinedLessonText(Lyric(text, subtitles)));
}

TEST(LessonTextSearchTest, JoinsTheSentencesAsThePageShowsThemInTimeOrder)
{
    EXPECT_EQ(Joined("[ti:Title]\n[00:02.50][00:09]world\r[00:01.00]Hello \r\nno tag\n"
                     "  [:.]end [1:2.3]x\n[00:05]<00:05.10>one <00:05.50> two\n[00:05]line"),
              "end [1:2.3]xHello worldone two\nlineworld");
    EXPECT_EQ(Joined("[ti:Title]\nplain text\n"), "");
    // A subtitle script's cues keep whatever looks like LRC markup.
    EXPECT_EQ(Joined("[0:01.000][00:02]First <00:01.00> one\n[0:03.500]Two\n[0:04.000]\n", true),
              "[00:02]First <00:01.00> oneTwo");
}

struct Case
{
    const char* lyric;
    const char* text;
    bool wholeWord;
    bool found;
};

class LessonContainsTest : public testing::TestWithParam<Case>
{
};

TEST_P(LessonContainsTest, MatchesAsThePageDoes)
{
    const Case& c = GetParam();
    EXPECT_EQ(LessonContains(Lyric(c.lyric), c.text, c.wholeWord), c.found)
        << c.text << " in " << c.lyric << (c.wholeWord ? " (whole word)" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LessonContainsTest,
    testing::Values(
        // Case is ignored, also beyond ASCII.
        Case{"[00:01.00]hello there", "Hello", false, true},
        Case{"[00:01.00]ÉCOLE ΣΟΦΙΑ", "école σοφια", true, true},
        Case{"[00:01.00]ДОМ", "дом", true, true},
        // Whole words.
        Case{"[00:01.00]another", "the", false, true},
        Case{"[00:01.00]another", "the", true, false},
        Case{"[00:01.00]other, the end", "the", true, true},
        Case{"[00:01.00]the_end", "the", true, false},
        Case{"[00:01.00]我喜欢火车。", "火车", true, true},
        // Lines are joined with nothing between them.
        Case{"[00:01.00]a big\n[00:02.00]train", "bigtrain", false, true},
        Case{"[00:01.00]big \n[00:02.00]train", "big train", false, true},
        // Taken literally: no pattern, no markup.
        Case{"[00:01.00]one two", "o.e", false, false},
        Case{"[00:01.00]a (b)* c", "(b)*", false, true},
        Case{"[00:01.00]x <b>y</b> & z^2", "<b>y</b> & z^2", false, true},
        // Every time tag the page reads, without the word-timing marks; in time order.
        Case{"[00:05]Hello", "hello", true, true},
        Case{"[01:02:50]Good day", "good day", true, true},
        Case{"[00:01.00][00:03.00]one\n[00:02.00]two", "onetwoone", false, true},
        Case{"[00:01.00]One <00:01.50> two<00:02.00>three", "one twothree", false, true},
        Case{"[00:01.00][00:03.00]one", "[00:03.00]", false, false},
        Case{"[00:02.00]train\n[00:01.00]big ", "big train", false, true},
        // No timed line, no text.
        Case{"hello", "hello", false, false}, Case{"[00:01.00]hello", "", false, false}));

TEST(LessonTextSearchTest, LooksOnlyAtTheFirstTenThousandCharacters)
{
    const std::string filler(kLessonSearchWindow - 4, 'a');
    EXPECT_TRUE(LessonContains(Lyric("[00:01.00]" + filler + " xyz"), "xyz", true));
    EXPECT_FALSE(LessonContains(Lyric("[00:01.00]" + filler + "  xyz"), "xyz", true));
}
} // namespace
