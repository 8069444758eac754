#include "SentenceRange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Registers the sentences as the page does; `lastEnd` is the last sentence's end text.
void Lesson(CSentenceTable& table, const std::vector<std::string>& starts,
            const std::string& lastEnd = "6000")
{
    table.ClearSentences();
    for (std::size_t k = 0; k < starts.size(); ++k)
    {
        const std::string end = k + 1 < starts.size() ? starts[k + 1] : lastEnd;
        const std::string before = k > 0 ? starts[k - 1] : starts.back();
        table.CreateRun(starts[k], end, before, "3", std::to_string(k + 1));
    }
}
} // namespace

TEST(SentenceRange, GivesTheStretchTheEnginePlaysForEachSentence)
{
    // An LRC lesson: each end adjust moves its sentence's end and the next one's start.
    CSentenceTable lrc;
    Lesson(lrc, {"1", "3", "5", "8"});
    lrc.SetEndAdjust("1", "500");
    lrc.SetEndAdjust("3", "-250");
    lrc.SetEndAdjust("8", "300");

    // The same lesson with starts checked against the speech: a start adjust puts the start
    // where it says, whatever the end before; the end before stays.
    CSentenceTable checked;
    Lesson(checked, {"1", "3", "5", "8"});
    checked.SetEndAdjust("1", "500");
    checked.SetEndAdjust("3", "-250");
    checked.InitialiseStartAdjustFromXML("1", "200");
    checked.InitialiseStartAdjustFromXML("5", "300");
    checked.InitialiseStartAdjustFromXML("9", "300"); // no such sentence

    // A subtitle lesson: each sentence ends at its cue's end, the last at its own; the
    // second cue runs into the third and ends as an LRC sentence does.
    CSentenceTable subtitles;
    subtitles.SetScriptEnds({2.5, 5.5, 7.25});
    Lesson(subtitles, {"1", "3", "5"}, "7.25");

    const struct
    {
        const char* name;
        const CSentenceTable& table;
        const char* sentence;
        double duration;
        double start;
        double end;
    } cases[] = {
        {"first: the last sentence's adjust does not move its start", lrc, "1", 20, 0.95, 3.45},
        {"middle: a positive adjust before, a negative one of its own", lrc, "3", 20, 3.45, 4.70},
        {"middle: the negative adjust before moves the start back", lrc, "5", 20, 4.70, 7.95},
        {"middle: a recording ending within the sentence ends it", lrc, "5", 6.5, 4.70, 6.5},
        {"last: to the end of the recording", lrc, "8", 20, 7.95, 20},
        {"last: the duration not known", lrc, "8", 0, 7.95, 6000 - 0.05 + 0.3},
        {"last: a recording longer than the script", lrc, "8", 7000, 7.95, 6000 - 0.05 + 0.3},
        {"checked: the first moves by its own adjust", checked, "1", 20, 1.15, 3.45},
        {"checked: no adjust of its own, the end before moves it", checked, "3", 20, 3.45, 4.70},
        {"checked: its own adjust, not the end before", checked, "5", 20, 5.25, 7.95},
        {"subtitle: to its cue's end", subtitles, "1", 20, 0.95, 2.5},
        {"subtitle: starts where the cue before ended", subtitles, "3", 20, 2.5, 4.95},
        {"subtitle: the last to its cue's end", subtitles, "5", 20, 4.95, 7.25},
        {"subtitle: the last, the duration not known", subtitles, "5", 0, 4.95, 7.25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CRun* run = c.table.FindSentence(c.sentence);
        ASSERT_NE(run, nullptr);
        const SentenceRange range = SentenceRangeOf(c.table, *run, c.duration);
        EXPECT_NEAR(range.start, c.start, 1e-9);
        EXPECT_NEAR(range.end, c.end, 1e-9);
    }
}
