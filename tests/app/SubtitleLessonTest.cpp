// A lesson whose script is a subtitle file and whose recording is not an MP3, through the
// real program: its cues are the sentences, each plays to its cue's end, and the learner's
// notes and own corrections come back after a restart.
#include "CFileView.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "SampleLesson.h"
#include "SpokenLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
class SubtitleLessonTest : public FrameFixture
{
protected:
    std::string StatusText() { return m_frame->GetStatusBar()->GetStatusText().utf8_string(); }

    /// The page's id of a sentence's anchor.
    static std::string AnchorId(const std::string& startText)
    {
        std::string id = "Run" + startText;
        const std::size_t dot = id.find('.');
        if (dot != std::string::npos)
            id[dot] = 'n';
        return id;
    }

    /// Where a play of `run` stops, seconds.
    static double StopOf(const CRun& run)
    {
        return run.m_end - kSentenceLeadIn + run.m_endAdjust / 1000.0;
    }

    /// Waits until the lesson's first play has ended and the player stands at its stop.
    double FirstStop()
    {
        IPlayer& player = m_frame->View()->Player();
        EXPECT_TRUE(PumpUntil(
            [&] { return player.PlayState() == IPlayer::kPaused && player.CurrentPosition() > 1; },
            15000));
        return player.CurrentPosition();
    }
};
} // namespace

TEST_F(SubtitleLessonTest, OpensPlaysEachSentenceToItsCueEndAndKeepsNotesAcrossARestart)
{
    const std::string course = MakeTempDir("vocarell-subtitles") + "/Course";
    fs::create_directories(course);
    // The sample recording's first sentences, the first cue ending well before the second
    // starts; a cue that ends before it starts is passed over.
    WriteFile(course + "/Lesson.srt",
              "1\r\n00:00:00,500 --> 00:00:03,200\r\n<i>Sally</i> was seven [ti:x]\r\n"
              "years old.\r\n\r\n"
              "2\r\n00:00:05,130 --> 00:00:08,900\r\nHer grandmother lived by the sea.\r\n\r\n"
              "3\r\n00:00:09,000 --> 00:00:08,000\r\nBroken.\r\n\r\n"
              "4\r\n00:00:09,390 --> 00:00:13,500\r\nEarly on Saturday morning.\r\n");
    // Its recording as AAC in an MP4 file, named as another system may name it.
    const std::string encode = "ffmpeg -v error -nostdin -y -i " +
                               ShellWord(ReadSampleLesson().mp3Path) + " -t 15 -c:a aac -f mp4 " +
                               ShellWord(course + "/Lesson.M4A");
    ASSERT_EQ(std::system(encode.c_str()), 0) << encode;

    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");
    Open("Lesson");
    CVocarellView& view = *frame->View();
    EXPECT_EQ(frame->Lesson().RecordingPath(), course + "/Lesson.M4A");
    EXPECT_NEAR(view.Player().Duration(), 15, 0.1);
    EXPECT_EQ(frame->Lesson().DataPath(), course + "/Lesson.run");
    ASSERT_EQ(view.Sentences().Count(), 3u);
    EXPECT_NE(StatusText().find("1 条字幕无法读取"), std::string::npos) << StatusText();
    CRun* first = view.Engine().CurrentSentence();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_number, 1);
    // The cue's text as it is, its lines joined, its markup gone.
    EXPECT_EQ(Eval("document.getElementById('" + AnchorId(first->m_startText) + "').textContent"),
              "Sally was seven [ti:x] years old.");
    EXPECT_NEAR(StopOf(*first), 3.2, 1e-6);
    EXPECT_NEAR(FirstStop(), 3.2, 0.003);
    // The last sentence ends with its cue too, not at the end of the recording.
    const CRun* last = view.Sentences().Next(*view.Sentences().Next(*first));
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(StopOf(*last), 13.5, 1e-6);

    // The learner's note and own correction of the first end, 300 ms after the cue's.
    frame->NotesPane()->AnnotationEditor()->SetValue("乘坐");
    view.Sentences().SetEndAdjust(first->m_startText, std::to_string(first->m_endAdjust + 300));
    CloseFrame();
    // The data file holds only what the learner did.
    const TextReadResult stored = ReadTextRecordFile(course + "/Lesson.run");
    ASSERT_TRUE(stored.ok) << stored.error;
    EXPECT_NE(stored.text.find("EndAdjust=\"300\""), std::string::npos) << stored.text;
    EXPECT_NE(stored.text.find(">乘坐</Run>"), std::string::npos) << stored.text;

    frame = StartProgram();
    ASSERT_TRUE(PumpUntil([&] { return frame->View()->Engine().CurrentSentence() != nullptr; }));
    first = frame->View()->Engine().CurrentSentence();
    EXPECT_EQ(first->m_annotation, "乘坐");
    EXPECT_NEAR(StopOf(*first), 3.5, 1e-6);
    EXPECT_NEAR(FirstStop(), 3.5, 0.003);
}
