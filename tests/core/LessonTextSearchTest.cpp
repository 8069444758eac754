// Matching a lesson's text in the host, by the rules the page colours the text by.
#include "LessonTextSearch.h"
#include "UnicodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(LessonTextSearchTest, JoinsTheTimedLinesWithoutTheirFirstTag)
{
    EXPECT_EQ(Utf16ToUtf8(JoinedLessonText("[ti:Title]\n[00:01.00]Hello \r\n[00:02.50][00:09.00]"
                                           "world\rno tag\n  [:.]end [1:2.3]x")),
              "Hello [00:09.00]worldend [1:2.3]x");
    EXPECT_EQ(JoinedLessonText("[ti:Title]\nplain text\n"), u"");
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
    EXPECT_EQ(LessonContains(c.lyric, c.text, c.wholeWord), c.found)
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
        // No timed line, no text.
        Case{"hello", "hello", false, false}, Case{"[00:01.00]hello", "", false, false}));

TEST(LessonTextSearchTest, LooksOnlyAtTheFirstTenThousandCharacters)
{
    const std::string filler(kLessonSearchWindow - 4, 'a');
    EXPECT_TRUE(LessonContains("[00:01.00]" + filler + " xyz", "xyz", true));
    EXPECT_FALSE(LessonContains("[00:01.00]" + filler + "  xyz", "xyz", true));
}
} // namespace
