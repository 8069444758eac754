// The open lesson's sentences read once in the host, from each kind of script.
#include "CLessonSentences.h"
#include "CRun.h"
#include "CSentenceTable.h"
#include "LessonScript.h"
#include "SubtitleScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
LessonScript Script(const std::string& text, bool subtitles)
{
    LessonScript script;
    script.ok = true;
    script.text = text;
    script.subtitles = subtitles;
    return script;
}

/// Each sentence as "key|text|translation".
std::vector<std::string> Described(const CLessonSentences& lesson)
{
    std::vector<std::string> described;
    for (const CLessonSentences::Sentence& s : lesson.Sentences())
        described.push_back(s.time + "|" + s.text + "|" + s.translation);
    return described;
}
} // namespace

TEST(CLessonSentencesTest, ReadsAnLrcTextAsThePageRendersIt)
{
    CSentenceTable table;
    CLessonSentences lesson(table);
    lesson.Read(Script("[ti:T]\n[00:02.50][00:09]world\r[01:59.99]<01:59.99>Last\n"
                       "[00:01]Hello <00:01.50> there\n[00:01]second line",
                       false));
    EXPECT_EQ(Described(lesson),
              (std::vector<std::string>{"1|Hello there\nsecond line|", "2.5|world|", "9|world|",
                                        "119.99000000000001|Last|"}));
    EXPECT_DOUBLE_EQ(lesson.Sentences()[3].start, 119.99);
}

TEST(CLessonSentencesTest, ReadsASubtitleScriptsCuesAsThePageRendersThem)
{
    // Through the lines the host writes for the page: LRC markup in a cue is its text,
    // and so are Unicode's line separators; the last line, the end alone, is no sentence.
    const SubtitleScript cues =
        ParseSubtitleScript("1\n00:00:01,000 --> 00:00:02,000\n[00:09.00]Tagged\n\n"
                            "2\n00:00:03,500 --> 00:00:04,000\nOne\u2028line\n\n"
                            "3\n100:00:00,250 --> 100:00:01,750\n<i>Late</i>\n");
    CSentenceTable table;
    CLessonSentences lesson(table);
    lesson.Read(Script(ScriptLyricText(cues.cues), true));
    EXPECT_EQ(
        Described(lesson),
        (std::vector<std::string>{"1|[00:09.00]Tagged|", "3.5|One\u2028line|", "360000.25|Late|"}));
    EXPECT_DOUBLE_EQ(lesson.Sentences()[2].start, 360000.25);
}

TEST(CLessonSentencesTest, PairsTranslationLinesAndNotesWithTheSentences)
{
    CSentenceTable table;
    CLessonSentences lesson(table);
    lesson.Read(Script("[00:01]a\n[00:02]b\n[00:03]c\n[00:04]d", false));
    // Numbered as the page numbers the stored translation: its empty line has no number,
    // and a number the learner wrote that is not the line's place stays.
    lesson.SetTranslation("1.one\r\n3.7.three\r\n4.4. four\r\n");
    EXPECT_EQ(Described(lesson),
              (std::vector<std::string>{"1|a|one\r", "2|b|7.three\r", "3|c|4. four\r", "4|d|"}));
    lesson.SetTranslation("");
    EXPECT_EQ(lesson.Sentences()[0].translation, "");

    // Notes are the table's, as the learner edits them.
    table.CreateRun("2", "3", "1", "3", "2");
    EXPECT_EQ(lesson.Note(lesson.Sentences()[1]), "");
    table.FindSentence("2")->m_annotation = "note";
    EXPECT_EQ(lesson.Note(lesson.Sentences()[1]), "note");
    EXPECT_EQ(lesson.Note(lesson.Sentences()[0]), "");

    // The range is the one the engine plays, with the end adjust in force.
    EXPECT_FALSE(lesson.Range(lesson.Sentences()[0], kDurationNotKnown));
    table.FindSentence("2")->m_endAdjust = 200;
    const std::optional<SentenceRange> range = lesson.Range(lesson.Sentences()[1], 2.5);
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->start, 1.95);
    EXPECT_DOUBLE_EQ(range->end, 2.5);
    EXPECT_DOUBLE_EQ(lesson.Range(lesson.Sentences()[1], kDurationNotKnown)->end, 3.15);
    lesson.Clear();
    EXPECT_TRUE(lesson.Sentences().empty());
}
