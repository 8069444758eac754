// Splitting a plain text into the sentences of a lesson.
#include "TextSentences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Sentences = std::vector<std::string>;

TEST(TextSentences, SplitsAtSentenceEndsButNotAtAbbreviationsNumbersOrQuotes)
{
    // A stop ends a sentence only if what surrounds it agrees: not in "3.5", not after a title or
    // an initial, and not before a lower-case word, as in "Wait... and then". A run of marks is
    // one end, and closing quotes or brackets stay with the sentence before them. Chinese marks
    // need no space after them. A line break always ends the sentence, even before the lower-case
    // "and dark.".
    const struct
    {
        const char* name;
        const char* text;
        // Sentences come back trimmed, with runs of spaces inside reduced to one and without the
        // byte-order mark. Blank input gives an empty list, not one empty sentence, while a lone
        // "..." is kept.
        Sentences sentences;
    } cases[] = {
        {"full stops", "I am here. You are there.", {"I am here.", "You are there."}},
        {"questions and exclamations", "Is it? Yes! Good.", {"Is it?", "Yes!", "Good."}},
        {"a run of marks", "Really?! Wait... Go on.", {"Really?!", "Wait...", "Go on."}},
        {"an ellipsis character", "Well\u2026 Fine.", {"Well\u2026", "Fine."}},
        {"titles", "Mr. Smith met Dr. Brown.", {"Mr. Smith met Dr. Brown."}},
        {"latin",
         "Fruit, e.g. apples, i.e. red ones. Yes.",
         {"Fruit, e.g. apples, i.e. red ones.", "Yes."}},
        {"initials",
         "J. K. Rowling wrote it. Then it sold.",
         {"J. K. Rowling wrote it.", "Then it sold."}},
        {"letters with stops", "He lives in the U.S.A. now.", {"He lives in the U.S.A. now."}},
        {"decimals",
         "It costs 3.5 dollars. That is 10.25 in all.",
         {"It costs 3.5 dollars.", "That is 10.25 in all."}},
        {"lower case goes on", "Wait... and then it came.", {"Wait... and then it came."}},
        {"quotes stay with their sentence",
         "He said, \"Go home.\" She went.",
         {"He said, \"Go home.\"", "She went."}},
        {"curly quotes and brackets",
         "\u201CIs it?\u201D (Yes.) No.",
         {"\u201CIs it?\u201D", "(Yes.)", "No."}},
        {"chinese",
         "\u4F60\u597D\u3002\u4F60\u662F\u8C01\uFF1F\u6211\u662F\u5C0F\u660E\uFF01",
         {"\u4F60\u597D\u3002", "\u4F60\u662F\u8C01\uFF1F", "\u6211\u662F\u5C0F\u660E\uFF01"}},
        {"chinese quotes",
         "\u4ED6\u8BF4\uFF1A\u300C\u8D70\u5427\u3002\u300D\u597D\u3002",
         {"\u4ED6\u8BF4\uFF1A\u300C\u8D70\u5427\u3002\u300D", "\u597D\u3002"}},
        {"line breaks end sentences",
         "Chapter One\nIt was cold\r\nand dark.",
         {"Chapter One", "It was cold", "and dark."}},
        {"empty lines and spaces", "\n\n  One.   \n\t\n  Two  words.\n\n", {"One.", "Two words."}},
        {"a byte order mark", "\xEF\xBB\xBFHello.", {"Hello."}},
        {"nothing", "", {}},
        {"only spaces", " \n\t \n", {}},
        {"a mark alone", "...", {"..."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitIntoSentences(c.text), c.sentences);
    }
}

TEST(TextSentences, AChapterOfTwoThousandSentences)
{
    std::string chapter;
    // Each sentence ends in a number and a stop, which must split here although the stop in "3.5"
    // must not. After every tenth sentence comes an empty line, 200 in all, and none of them may
    // add an entry.
    for (int i = 0; i < 2000; ++i)
        chapter += "This is sentence " + std::to_string(i) + ". " + (i % 10 == 9 ? "\n\n" : "");
    const Sentences sentences = SplitIntoSentences(chapter);
    // Fatal because the checks below index up to 1999. The first and last sentences then show that
    // nothing shifted on the way.
    ASSERT_EQ(sentences.size(), 2000u);
    EXPECT_EQ(sentences[0], "This is sentence 0.");
    EXPECT_EQ(sentences[1999], "This is sentence 1999.");
}
