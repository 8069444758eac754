// A lesson read from its files into cards without the page: the sentences of its script,
// and its data file read as the page reads it.
#include "LessonCards.h"
#include "TestFiles.h"
#include "TextRecordFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectRange(const Card& card, double start, double end)
{
    EXPECT_NEAR(card.range.start, start, 1e-9) << card.sentence;
    EXPECT_NEAR(card.range.end, end, 1e-9) << card.sentence;
}
} // namespace

TEST(LessonCards, AnLrcLessonGivesACardOfEverySentenceWithItsNotesAndTranslation)
{
    TempFolder folder;
    WriteBytes(folder.Path("Lesson.lrc"), "[ti:Title]\n[00:01.00]Hello there\n[00:03.00]The cat "
                                          "sat\n[00:05.00]Good night\n");
    // Two entries of one time (their notes joined), an entry of no sentence, an end
    // adjust, a translation with a blank line and the new words.
    ASSERT_TRUE(WriteTextRecordFile(
                    folder.Path("Lesson.run"),
                    "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Data>\r\n<Translation>你好"
                    "\n\n晚安</Translation>\r\n<Runs>\r\n<Run Time=\"1\" Count=\"3\" "
                    "EndAdjust=\"200\">first &amp; note</Run>\r\n<Run Time=\"9\" Count=\"3\" "
                    "EndAdjust=\"0\">elsewhere</Run>\r\n<Run Time=\"1\" Count=\"5\" "
                    "EndAdjust=\"900\">second</Run>\r\n<Run Time=\"5\"><![CDATA[a <b>]]> c"
                    "</Run>\r\n</Runs>\r\n<NewWords>cat\nnight\nmissing</NewWords>\r\n</Data>")
                    .ok);
    const LessonCards lesson = ReadLessonCards(folder.Path(), "Lesson", 7.0);
    ASSERT_TRUE(lesson.ok) << lesson.error;
    EXPECT_TRUE(lesson.warnings.empty());
    EXPECT_EQ(lesson.recording, folder.Path("Lesson.mp3"));
    ASSERT_EQ(lesson.cards.size(), 3u);
    const std::vector<Card>& cards = lesson.cards;
    EXPECT_EQ(cards[0].sentence, "Hello there");
    EXPECT_EQ(cards[0].note, "first & note\nsecond");
    EXPECT_EQ(cards[0].translation, "你好");
    // The page pairs the lines that are left by their place: a blank line pairs with none.
    EXPECT_EQ(cards[1].translation, "晚安");
    EXPECT_EQ(cards[2].translation, "");
    EXPECT_EQ(cards[2].note, "a <b> c");
    EXPECT_EQ(cards[1].words, std::vector<std::string>{"cat"});
    EXPECT_EQ(cards[2].words, std::vector<std::string>{"night"});
    EXPECT_EQ(cards[0].lesson, "Lesson");
    EXPECT_NE(cards[0].id, cards[1].id);
    // The first entry's end adjust moves the first sentence's end and the second's start;
    // the last sentence ends with the recording.
    ExpectRange(cards[0], 0.95, 3.15);
    ExpectRange(cards[1], 3.15, 4.95);
    ExpectRange(cards[2], 4.95, 7.0);
    // Without the recording's length the last runs to the script's end.
    ExpectRange(ReadLessonCards(folder.Path(), "Lesson").cards[2], 4.95, 5999.95);
}

TEST(LessonCards, ASubtitleLessonEndsEachSentenceWithItsCue)
{
    TempFolder folder;
    WriteBytes(folder.Path("Cues.srt"), "1\r\n00:00:01,000 --> 00:00:02,500\r\nFirst cue\r\n\r\n"
                                        "2\r\n00:00:04,000 --> 00:00:06,250\r\nSecond cue\r\n");
    const LessonCards lesson = ReadLessonCards(folder.Path(), "Cues", 60.0);
    ASSERT_TRUE(lesson.ok) << lesson.error;
    ASSERT_EQ(lesson.cards.size(), 2u);
    ExpectRange(lesson.cards[0], 0.95, 2.5);
    // A sentence starts where the one before it ends, as the player plays it.
    ExpectRange(lesson.cards[1], 2.5, 6.25);
}

TEST(LessonCards, ADataFileThatCannotBeUsedGivesCardsWithoutNotesAndAWarning)
{
    struct Case
    {
        const char* text;
        bool warns;
    };
    for (const Case& c :
         {Case{"not a document", true},
          Case{"<Other><Runs><Run Time=\"1\">x</Run></Runs></Other>", true},
          Case{"<!DOCTYPE Data [<!ENTITY a \"x\">]><Data><Runs><Run Time=\"1\">&a;</Run></Runs>"
               "</Data>",
               true},
          Case{"<Data><Translation>t", true}, Case{nullptr, false}})
    {
        TempFolder folder;
        WriteBytes(folder.Path("Lesson.lrc"), "[00:01.00]One\n[00:02.00]Two\n");
        if (c.text != nullptr)
        {
            ASSERT_TRUE(WriteTextRecordFile(folder.Path("Lesson.run"), c.text).ok);
        }
        const LessonCards lesson = ReadLessonCards(folder.Path(), "Lesson");
        ASSERT_TRUE(lesson.ok) << (c.text ? c.text : "no file");
        EXPECT_EQ(lesson.warnings.size(), c.warns ? 1u : 0u) << (c.text ? c.text : "no file");
        ASSERT_EQ(lesson.cards.size(), 2u);
        EXPECT_EQ(lesson.cards[0].note, "");
        EXPECT_EQ(lesson.cards[0].translation, "");
    }
}

TEST(LessonCards, PartsAreReadWhereThePageReadsThem)
{
    TempFolder folder;
    WriteBytes(folder.Path("Lesson.lrc"), "[00:01.00]One\n[00:02.00]Two\n");
    // A Runs part inside the translation is wiped out by the next store: the one after it
    // is read. Blank text between tags is no part of a note.
    ASSERT_TRUE(WriteTextRecordFile(folder.Path("Lesson.run"),
                                    "<Data><Translation>uno<Runs><Run Time=\"1\">lost</Run></Runs>"
                                    "</Translation><Runs>\n  <Run Time=\"2\">\n  <b>kept</b>\n"
                                    "</Run>\n</Runs></Data>")
                    .ok);
    const LessonCards lesson = ReadLessonCards(folder.Path(), "Lesson");
    ASSERT_EQ(lesson.cards.size(), 2u);
    EXPECT_EQ(lesson.cards[0].note, "");
    EXPECT_EQ(lesson.cards[1].note, "kept");
    EXPECT_EQ(lesson.cards[0].translation, "unolost");
}

TEST(LessonCards, AMissingScriptIsAnError)
{
    TempFolder folder;
    const LessonCards lesson = ReadLessonCards(folder.Path(), "Nothing");
    EXPECT_FALSE(lesson.ok);
    EXPECT_FALSE(lesson.error.empty());
}
