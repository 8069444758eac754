/*
 * Checks the table that holds a lesson's sentences, keyed by their start times as text. Sentences
 * are created first, then stored notes, counts and end adjusts are merged into those that exist.
 * Neighbours are reached through the end and before texts each sentence carries, so these must
 * match the keys character for character. Numbers are parsed from the same texts but do not serve
 * as keys.
 */
#include "CSentenceTable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
/// The table as the page builds it for a lesson with lines at 1, 2 and 3 seconds.
void BuildThreeLines(CSentenceTable& table)
{
    // The arguments are the start, the end, the start of the sentence before, the repeat count and
    // the line number. The first sentence names the last as the one before it, which closes the
    // circle.
    table.CreateRun("1", "2", "3", "3", "1");
    table.CreateRun("2", "3", "1", "3", "2");
    table.CreateRun("3", "6000", "2", "3", "3");
}
} // namespace

TEST(SentenceTable, ThreeLineLessonLinksNeighboursByKey)
{
    CSentenceTable table;
    BuildThreeLines(table);
    ASSERT_EQ(table.Count(), 3u);
    EXPECT_EQ(table.FirstStartText(), "1");

    const CRun* first = table.FindSentence("1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_endText, "2");
    EXPECT_EQ(first->m_timeBeforeText, "3");
    EXPECT_DOUBLE_EQ(first->m_start, 1.0);
    EXPECT_DOUBLE_EQ(first->m_end, 2.0);
    EXPECT_DOUBLE_EQ(first->m_timeBefore, 3.0);
    EXPECT_EQ(first->m_annotation, "");
    EXPECT_EQ(first->m_endAdjust, 0);

    const CRun* last = table.FindSentence("3");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_endText, "6000");
    EXPECT_DOUBLE_EQ(last->m_end, 6000.0);

    EXPECT_EQ(table.Next(*first), table.FindSentence("2"));
    // The last sentence ends at 6000, where no sentence starts, so there is no next one. Going
    // back from the first, however, wraps round to the last.
    EXPECT_EQ(table.Next(*last), nullptr);
    EXPECT_EQ(table.Previous(*first), last);
    EXPECT_EQ(table.Previous(*last), table.FindSentence("2"));

    std::set<std::string> keys;
    // The keys are gathered in a set, so the test does not depend on the order of the visit.
    table.ForEach([&](CRun& run) { keys.insert(run.m_startText); });
    EXPECT_EQ(keys, (std::set<std::string>{"1", "2", "3"}));
}

TEST(SentenceTable, SameTimeTwiceKeepsTheLaterLine)
{
    CSentenceTable table;
    // This line ends at its own start, as happens when two lines share a time. The second line
    // with key 5 replaces it, so only two sentences remain and 5 leads on to 9.
    table.CreateRun("5", "5", "9", "3", "1");
    table.CreateRun("5", "9", "5", "3", "2");
    table.CreateRun("9", "6000", "5", "3", "3");
    ASSERT_EQ(table.Count(), 2u);
    const CRun* run = table.FindSentence("5");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_number, 2);
    EXPECT_EQ(run->m_endText, "9");
    EXPECT_EQ(table.FirstStartText(), "5");
}

TEST(SentenceTable, StoredEntriesMergeOnlyIntoExistingSentences)
{
    CSentenceTable table;
    BuildThreeLines(table);
    // An entry whose start matches no sentence is dropped: it neither creates a sentence nor
    // changes a neighbour.
    table.InitialiseRunFromXML("2.5", "no such line", "7", "100");
    EXPECT_EQ(table.Count(), 3u);
    EXPECT_EQ(table.FindSentence("2.5"), nullptr);
    table.ForEach(
        [](CRun& run)
        {
            EXPECT_EQ(run.m_annotation, "");
            EXPECT_EQ(run.m_count, 3);
            EXPECT_EQ(run.m_endAdjust, 0);
        });

    table.InitialiseRunFromXML("2", "first note", "5", "200");
    table.InitialiseRunFromXML("2", "later note", "4", "-150");
    const CRun* run = table.FindSentence("2");
    EXPECT_EQ(run->m_annotation, "later note");
    EXPECT_EQ(run->m_count, 4);
    EXPECT_EQ(run->m_endAdjust, -150);
}

TEST(SentenceTable, SetEndAdjustReadsTheLeadingInteger)
{
    CSentenceTable table;
    BuildThreeLines(table);
    EXPECT_TRUE(table.SetEndAdjust("1", "-300"));
    EXPECT_EQ(table.FindSentence("1")->m_endAdjust, -300);
    // Text without a leading integer sets the adjust to 0 and still counts as done. The result
    // only says whether the sentence was found, so “1.0” fails because the key is “1”.
    EXPECT_TRUE(table.SetEndAdjust("1", "abc"));
    EXPECT_EQ(table.FindSentence("1")->m_endAdjust, 0);
    EXPECT_FALSE(table.SetEndAdjust("1.0", "100"));
}

TEST(SentenceTable, CountAndNumberAreReadAsIntegers)
{
    CSentenceTable table;
    table.CreateRun("76.23", "80", "1", "3", "12");
    const CRun* run = table.FindSentence("76.23");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_count, 3);
    EXPECT_EQ(run->m_number, 12);
    EXPECT_DOUBLE_EQ(run->m_start, 76.23);
}

TEST(SentenceTable, NonNumericTimeStillWorksAsKey)
{
    CSentenceTable table;
    // A start that is no number is read as 0 seconds, yet the sentence is still found by its text.
    table.CreateRun("x", "6000", "x", "3", "1");
    const CRun* run = table.FindSentence("x");
    ASSERT_NE(run, nullptr);
    EXPECT_DOUBLE_EQ(run->m_start, 0.0);
}

TEST(SentenceTable, ClearForgetsEverything)
{
    CSentenceTable table;
    BuildThreeLines(table);
    table.ClearSentences();
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.FirstStartText(), "");
    EXPECT_EQ(table.FindSentence("1"), nullptr);
    // The first start must be forgotten too, or the next lesson would still report the old one.
    table.CreateRun("7", "6000", "7", "3", "1");
    EXPECT_EQ(table.FirstStartText(), "7");
}
