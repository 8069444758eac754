/*
 * Feeds SRT and WebVTT text to the parser and compares the cues it gives and the number it counts
 * as broken. The later tests follow the cues outward: from files in several encodings, into the
 * lyric text and list of ends of a LessonScript, and finally into the end corrections of a
 * CSentenceTable. Times are whole milliseconds in the cues, seconds in the lesson script and the
 * sentence table, and milliseconds again in the corrections.
 */
#include "SubtitleScript.h"
#include "CSentenceTable.h"
#include "LessonScript.h"
#include "LessonTextSearch.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Holds just the cue fields that the tests compare, with the equality and the printer that
// GoogleTest needs to compare whole lists and show them readably.
struct Cue
{
    std::int64_t startMs;
    std::int64_t endMs;
    std::string text;

    bool operator==(const Cue& other) const
    {
        return startMs == other.startMs && endMs == other.endMs && text == other.text;
    }
};

// GoogleTest finds this through the namespace of Cue, so the two must stay together; without it a
// failed comparison would show raw bytes.
void PrintTo(const Cue& cue, std::ostream* out)
{
    *out << "{" << cue.startMs << ", " << cue.endMs << ", \"" << cue.text << "\"}";
}

std::vector<Cue> CuesOf(const SubtitleScript& script)
{
    std::vector<Cue> cues;
    for (const SubtitleCue& cue : script.cues)
        cues.push_back({cue.startMs, cue.endMs, cue.text});
    return cues;
}

struct ScriptCase
{
    const char* name;
    std::string text;
    // Expected in order of start, with markup gone and the lines of a cue joined by one space.
    std::vector<Cue> cues;
    // Counts cues whose times are unreadable or do not run forward. A cue without text is dropped
    // but not counted.
    int broken;
};
} // namespace

TEST(SubtitleScript, ReadsCuesAsSentences)
{
    // A fraction is read by its place: .5 is 500 ms and .25 is 250 ms, so 100:00:01.5 is 100 *
    // 3600000 + 1500 = 360001500. Of two cues with the same start the later end wins, 3000 over
    // 2000. &amp; becomes & under a WEBVTT header but stays as written in SRT.
    const ScriptCase cases[] = {
        {"plain SRT, comma fractions",
         "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello there.\r\n\r\n"
         "2\r\n00:00:03,000 --> 00:00:04,000\r\nSecond line.\r\n",
         {{1000, 2500, "Hello there."}, {3000, 4000, "Second line."}},
         0},
        {"hours over 99, dot fractions, short fractions",
         "1\n100:00:01.5 --> 100:00:02.25\nLate.\n",
         {{360001500, 360002250, "Late."}},
         0},
        {"cue numbers missing, multi-line cue joined",
         "00:00:01,000 --> 00:00:02,000\nOne\n  two  \n\n00:00:03,000 --> 00:00:04,000\nThree\n",
         {{1000, 2000, "One two"}, {3000, 4000, "Three"}},
         0},
        {"overlapping and unordered cues are ordered by start",
         "1\n00:00:05,000 --> 00:00:07,000\nLater\n\n2\n00:00:01,000 --> 00:00:06,000\nEarlier\n",
         {{1000, 6000, "Earlier"}, {5000, 7000, "Later"}},
         0},
        {"cues that start together are one sentence",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:01,000 --> 00:00:03,000\nB\n",
         {{1000, 3000, "A B"}},
         0},
        {"byte-order mark, WebVTT header, settings, identifiers, notes and styles",
         "\xEF\xBB\xBFWEBVTT - a lesson\n\nSTYLE\n::cue { color: red }\n\nNOTE a remark\nmore\n\n"
         "intro\n00:01.000 --> 00:02.000 align:start position:10%\n<v Tom>Hi</v> &amp; "
         "<i>bye</i>\n\n"
         "01:00:03.000 --> 01:00:04.000\n<c.loud>Loud</c> <00:00:03.500>word &lt;3\n",
         {{1000, 2000, "Hi & bye"}, {3603000, 3604000, "Loud word <3"}},
         0},
        {"markup taken out, the rest literal",
         "1\n00:00:01,000 --> 00:00:02,000 X1:10 X2:20\n{\\an8}<b>[00:09.00]</b> a < b &amp; "
         "[ti:x] [offset:500] <01:02.03>\n",
         {{1000, 2000, "[00:09.00] a < b &amp; [ti:x] [offset:500]"}},
         0},
        {"only the tags subtitles define are markup",
         "1\n00:00:01,000 --> 00:00:02,000\na<b and c>d, 1<2 and 3>2, <br>, <i\n\n"
         "2\n00:00:03,000 --> 00:00:04,000\n<font color=\"#ff0000\">Red</font> <I>x</I> "
         "<ruby>漢<rt>kan</rt></ruby> <lang en>en</lang> <b.x.y>bold</b> <00:03.500>w\n",
         {{1000, 2000, "a<b and c>d, 1<2 and 3>2, <br>, <i"},
          {3000, 4000, "Red x 漢kan en bold w"}},
         0},
        {"empty cue passed over, not counted",
         "1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\n<i></i>\n\n"
         "3\n00:00:05,000 --> 00:00:06,000\nKept\n",
         {{5000, 6000, "Kept"}},
         0},
        {"broken cues counted: end before start, unreadable times",
         "1\n00:00:05,000 --> 00:00:04,000\nBackwards\n\n2\n00:00:06,000 --> 00:00:06,000\nZero\n\n"
         "3\n00:00:0x,000 --> 00:00:07,000\nBad\n\n4\n00:61:00,000 --> 00:62:00,000\nBad "
         "minutes\n\n"
         "5\n00:00:08,000 --> 00:00:09,000\nGood\n",
         {{8000, 9000, "Good"}},
         4},
        {"no cue at all", "just text\nwithout times\n", {}, 0},
    };
    for (const ScriptCase& c : cases)
    {
        const SubtitleScript script = ParseSubtitleScript(c.text);
        EXPECT_EQ(CuesOf(script), c.cues) << c.name;
        EXPECT_EQ(script.brokenCues, c.broken) << c.name;
    }
}

TEST(SubtitleScript, FilesAreDecodedAsLyricFilesAre)
{
    // The Chinese text has different bytes in each encoding below, so a wrong decoding cannot give
    // the expected cues.
    const std::string srt = "1\r\n00:00:01,000 --> 00:00:02,000\r\n你好，世界\r\n\r\n"
                            "2\r\n00:00:03,000 --> 00:00:04,000\r\n再见\r\n";
    const std::vector<Cue> expected = {{1000, 2000, "你好，世界"}, {3000, 4000, "再见"}};
    TempFolder folder;
    // UTF-16 loses the blank lines between cues: the cue number still goes with its cue.
    for (const std::string& bytes :
         {srt, Utf16File(srt), Encode(srt, "GB18030"), "\xEF\xBB\xBF" + srt})
    {
        WriteBytes(folder.Path("a.srt"), bytes);
        // GB18030 is named for all four files, also the UTF-8 and UTF-16 ones, so the encoding
        // passed in must give way to what the bytes themselves show.
        const SubtitleReadResult read = ReadSubtitleScript(folder.Path("a.srt"), "GB18030");
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(CuesOf(read.script), expected);
    }
    // A file that cannot be read is reported through `ok` and `error`; no exception is expected.
    const SubtitleReadResult missing = ReadSubtitleScript(folder.Path("none.srt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
}

TEST(SubtitleScript, LessonScriptGivesLyricTextAndCueEnds)
{
    TempFolder folder;
    WriteBytes(folder.Path("a.VTT"), "WEBVTT\n\n00:01.000 --> 00:02.000\nFirst [01:00.00] one\n\n"
                                     "100:00:03.000 --> 100:00:04.250\nSecond\n");
    // The extension is in capitals and must still be taken for subtitles.
    const LessonScript script = ReadLessonScript(folder.Path("a.VTT"));
    ASSERT_TRUE(script.ok);
    EXPECT_TRUE(script.subtitles);
    // Hours are folded into minutes, so 100:00:03 becomes 6000:03. The last cue's end is added as
    // a tag with no text, which gives the last sentence an end; the first cue's end at 2 s appears
    // only in `ends`.
    EXPECT_EQ(script.text, "[0:01.000]First [01:00.00] one\n[6000:03.000]Second\n[6000:04.250]\n");
    // One end for each sentence, in seconds: 100 * 3600 + 4.25 = 360004.25.
    EXPECT_EQ(script.ends, (std::vector<double>{2.0, 360004.25}));
    // Find sees the cue's text as it is shown.
    EXPECT_TRUE(LessonContains(script, "first [01:00.00] one", false));

    WriteBytes(folder.Path("b.lrc"), "[00:01.00]Lyric\n");
    const LessonScript lyric = ReadLessonScript(folder.Path("b.lrc"));
    EXPECT_FALSE(lyric.subtitles);
    EXPECT_EQ(lyric.text, "[00:01.00]Lyric\n");
    EXPECT_TRUE(lyric.ends.empty());
}

TEST(SubtitleScript, CueEndsBecomeEndCorrectionsUnderTheLearnersOwn)
{
    // Cues 1-2.5, 3-6.5 (running into the next), 6-7.2: the page gives each sentence the
    // next one's start as its end, and the last cue's end to the last.
    CSentenceTable table;
    // The ends are given before the runs are created, one for each sentence in order.
    table.SetScriptEnds({2.5, 6.5, 7.2});
    table.CreateRun("1", "3", "6", "3", "1");
    table.CreateRun("3", "6", "1", "3", "2");
    table.CreateRun("6", "7.2", "3", "3", "3");
    // Gives the time at which a sentence stops. m_end includes the lead-in, which is taken off,
    // and m_endAdjust is in milliseconds. Where m_end less the lead-in is 3 and the cue ends at
    // 2.5, the correction has to be -500. The result of FindSentence is used unchecked, so `key`
    // must be one created above.
    const auto stopOf = [&](const char* key)
    {
        const CRun& run = *table.FindSentence(key);
        return run.m_end - kSentenceLeadIn + run.m_endAdjust / 1000.0;
    };
    EXPECT_NEAR(stopOf("1"), 2.5, 1e-9);
    // This cue's end, 6.5, lies beyond the next start at 6. It gives no correction, and the
    // sentence stops where the next one begins.
    EXPECT_EQ(table.FindSentence("3")->m_endAdjust, 0);
    EXPECT_NEAR(stopOf("6"), 7.2, 1e-9);
    EXPECT_TRUE(table.FindSentence("1")->m_hasScriptEnd);

    // The stored correction is the learner's, on top of the cue's end.
    table.InitialiseRunFromXML("1", "note", "3", "200");
    // The learner's 200 ms go on top of the cue's end: 2.5 + 0.2 = 2.7.
    EXPECT_NEAR(stopOf("1"), 2.7, 1e-9);
    // m_endAdjust is the sum of both corrections, so taking off the cue's part must give back
    // exactly the 200 that was read in.
    EXPECT_EQ(table.FindSentence("1")->m_endAdjust - table.FindSentence("1")->m_scriptEndAdjust,
              200);

    // An LRC lesson after it has no script ends.
    table.ClearSentences();
    // The key "1" is used again, so an end left over from the subtitles would show up as a
    // correction here.
    table.SetScriptEnds({});
    table.CreateRun("1", "3", "1", "3", "1");
    EXPECT_EQ(table.FindSentence("1")->m_endAdjust, 0);
    EXPECT_FALSE(table.FindSentence("1")->m_hasScriptEnd);
}
