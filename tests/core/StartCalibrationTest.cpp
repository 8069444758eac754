/*
 * Checks how sentence starts are moved to where speech begins in the recording. Pauses are given
 * as start and end times in seconds, and the end of a pause is a speech onset. One test covers the
 * choice of an onset for a single start. The other applies that choice to a whole table, reads the
 * result through the range that is played, and then undoes it.
 */
#include "CSentenceTable.h"
#include "CStartCalibration.h"
#include "SentenceRange.h"
#include "SpeechPauses.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(SpeechPauses, AStartGoesToTheSpeechOnsetNearestItWithinItsReach)
{
    // Quiet before the speech, pauses between sentences and a long one.
    const std::vector<SpeechPause> pauses = {{0.0, 0.4}, {2.0, 2.3}, {4.0, 5.5}, {7.0, 7.2},
                                             {7.5, 7.6}, {9.0, 9.2}, {9.4, 10.5}};
    // The reach is about half a second either way: 1.9 goes to 2.3, but 6.65 is 0.55 from 7.2 and
    // stays. From 7.45, 7.6 is nearer than 7.2. At 9.5 the onset 9.2 is near enough, but a new
    // pause has begun since, so it is not used.
    const struct
    {
        const char* name;
        double start;
        std::optional<double> onset;
    } cases[] = {
        {"the first sentence, in the quiet before the speech", 0.0, 0.4},
        {"inside a pause", 2.1, 2.3},
        {"just before the speech", 2.28, 2.3},
        {"late, inside the speech", 2.6, 2.3},
        {"early, inside the speech before the pause", 1.9, 2.3},
        {"at the onset", 5.5, 5.5},
        {"inside a long pause, its end out of reach", 4.2, std::nullopt},
        {"inside a long pause, the onset before nearer but the speech before it", 9.5,
         std::nullopt},
        {"inside the speech, every onset out of reach", 6.2, std::nullopt},
        {"of two onsets in reach the nearer", 7.45, 7.6},
        {"an onset a little farther than half a second", 6.65, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::optional<double> onset = SpeechOnsetNear(pauses, c.start);
        // Both must agree on having a value before either is read, so the test stops here if they
        // differ.
        ASSERT_EQ(onset.has_value(), c.onset.has_value());
        if (onset)
        {
            EXPECT_DOUBLE_EQ(*onset, *c.onset);
        }
    }
    EXPECT_EQ(SpeechOnsetNear({}, 1.0), std::nullopt);
}

TEST(StartCalibration, MovesStartsNotCorrectedYetToTheOnsetsAndUndoTakesThemBack)
{
    // Sentences at 0, 2.5, 5, 7.45, 9, 12 and 12.2 s.
    CSentenceTable table;
    const std::vector<std::string> starts = {"0", "2.5", "5", "7.45", "9", "12", "12.2"};
    for (std::size_t k = 0; k < starts.size(); ++k)
        table.CreateRun(starts[k], k + 1 < starts.size() ? starts[k + 1] : "6000",
                        k > 0 ? starts[k - 1] : starts.back(), "3", std::to_string(k + 1));
    // An adjust other than 0 marks a start as corrected. It is left alone even though the onset at
    // 4.9 is only 0.1 s away.
    table.InitialiseStartAdjustFromXML("5", "150"); // corrected before
    table.SetEndAdjust("0", "-300");                // the learner's end correction
    const std::vector<SpeechPause> pauses = {
        {0.0, 0.4}, {2.0, 2.3}, {4.0, 4.9}, {7.5, 7.6}, {11.5, 11.9}};

    CStartCalibration calibration;
    EXPECT_FALSE(calibration.CanUndo());
    // The four moved are 0, 2.5, 7.45 and 12. Of the others, 5 was corrected before, 9 has no
    // onset within reach and 12.2 is held back by the sentence before it.
    EXPECT_EQ(calibration.Apply(table, pauses), 4);
    const auto playedStart = [&](const std::string& key)
    { return SentenceRangeOf(table, *table.FindSentence(key), 20).start; };
    EXPECT_NEAR(playedStart("0"), 0.4 - kSentenceLeadIn, 1e-9);
    // The adjust is the distance from the script's start in milliseconds: 0.4 - 0 gives 400.
    EXPECT_EQ(table.FindSentence("0")->m_startAdjust, 400);
    // The end before does not move it, nor does its own end move.
    EXPECT_NEAR(playedStart("2.5"), 2.3 - kSentenceLeadIn, 1e-9);
    EXPECT_EQ(table.FindSentence("0")->m_endAdjust, -300);
    EXPECT_EQ(table.FindSentence("5")->m_startAdjust, 150);
    EXPECT_NEAR(playedStart("7.45"), 7.6 - kSentenceLeadIn, 1e-9);
    EXPECT_EQ(table.FindSentence("9")->m_startAdjust, 0); // no onset in reach
    EXPECT_NEAR(playedStart("12"), 11.9 - kSentenceLeadIn, 1e-9);
    // Its nearest onset lies before the sentence before starts.
    EXPECT_EQ(table.FindSentence("12.2")->m_startAdjust, 0);
    // The keys stay the script's starts.
    EXPECT_NE(table.FindSentence("2.5"), nullptr);
    // A second run finds nothing left to move.
    EXPECT_EQ(calibration.Apply(table, pauses), 0);

    // One start changed since (a lesson data file read again) stays.
    table.InitialiseStartAdjustFromXML("7.45", "100");
    EXPECT_TRUE(calibration.CanUndo());
    // Undo takes back only starts that still hold the value it set. 7.45 now has 100 instead of
    // 150, so three of the four return to 0.
    EXPECT_EQ(calibration.Undo(table), 3);
    EXPECT_EQ(table.FindSentence("0")->m_startAdjust, 0);
    EXPECT_EQ(table.FindSentence("2.5")->m_startAdjust, 0);
    EXPECT_EQ(table.FindSentence("5")->m_startAdjust, 150);
    EXPECT_EQ(table.FindSentence("7.45")->m_startAdjust, 100);
    EXPECT_EQ(table.FindSentence("12")->m_startAdjust, 0);
    // With its own adjust gone, the start follows the end adjust of the sentence before again,
    // which is -300 ms.
    EXPECT_NEAR(playedStart("2.5"), 2.5 - kSentenceLeadIn - 0.3, 1e-9);
    EXPECT_FALSE(calibration.CanUndo());
}
