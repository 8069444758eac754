/*
 * Drives the real frame, page and player on the sample lesson, checking that playback, page and
 * notes pane follow one another and that the lesson's notes survive a store. The shared helper
 * waits for the page, renders the lyric text into it, then gives the engine the recording, after
 * which the tests read the engine's current sentence. Input goes in as page clicks, simulated keys
 * or direct calls, and since playback and page react through the event loop, results are awaited
 * by pumping events. The storing test continues through the library on a temporary copy and
 * compares file, editors and sentences.
 */
#include "CCodePage.h"
#include "CFileView.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "LyricText.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <wx/uiaction.h>

#include <filesystem>
#include <string>

namespace
{
class PlaybackTest : public FrameFixture
{
protected:
    /// Renders the sample lesson and loads its recording as opening a lesson does.
    CVocarellView& OpenSampleLesson()
    {
        // The page has to be loaded before AddRun, which renders into it, so the wait comes first.
        CMainFrame* frame = OpenFrame();
        CVocarellView& view = *frame->View();
        EXPECT_TRUE(PumpUntil([&] { return view.Bridge().IsPageLoaded(); }));
        const TextReadResult lrc = ReadLyricText(ReadSampleLesson().lrcPath, "GB18030");
        EXPECT_TRUE(lrc.ok) << lrc.error;
        frame->NotesPane()->InitialiseTranslationFromXML("1.第一句\n2.第二句\n3.第三句");
        EXPECT_EQ(view.Page().AddRun(lrc.text, ""), "Sally's First Train Ride");
        view.Engine().LoadRecording(ReadSampleLesson().mp3Path, "示例", "Sally's First Train Ride");
        return view;
    }

    // Reads the element's inline style, not the computed one, so it sees what scripts set on the
    // element itself. The id is pasted between single quotes and must contain none.
    std::string Underline(CVocarellView& view, const std::string& id)
    {
        return view.CallScript("document.getElementById('" + id + "').style.textDecoration", "",
                               "eval");
    }
};
} // namespace

TEST_F(PlaybackTest, OpeningPlaysTheFirstSentenceAndAClickPlaysAnother)
{
    CVocarellView& view = OpenSampleLesson();
    CRun* first = view.Engine().CurrentSentence();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_number, 1);
    EXPECT_EQ(view.Engine().LessonKey(), "示例/Sally's First Train Ride");
    EXPECT_NE(Underline(view, "Run" + first->m_startText), "none");
    // Waiting for 0.2 past the start shows that the recording really advances, beyond merely being
    // positioned at the sentence.
    ASSERT_TRUE(PumpUntil([&] { return view.Player().CurrentPosition() > first->m_start + 0.2; }));

    // A click on the third sentence, as the learner makes it in the page.
    CRun* third = view.Sentences().Next(*view.Sentences().Next(*first));
    ASSERT_NE(third, nullptr);
    std::string id = "Run" + third->m_startText;
    // Element ids carry "n" for the decimal point, so a start text of "4.5" gives "Run4n5".
    // Without a point the replacement falls at the end of the string and appends the "n".
    id.replace(id.find('.') == std::string::npos ? id.size() : id.find('.'), 1, "n");
    view.CallScript("document.getElementById('" + id + "').click()", "", "eval");
    ASSERT_TRUE(PumpUntil([&] { return view.Engine().CurrentSentence() == third; }));
    EXPECT_EQ(Underline(view, id), "underline");
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // Both bounds matter: the position may still be that of the first sentence just after
            // the current sentence has changed.
            const double at = view.Player().CurrentPosition();
            return at > third->m_start && at < third->m_end;
        }));
    EXPECT_EQ(m_frame->NotesPane()->BoldStart() < m_frame->NotesPane()->BoldEnd(), true);
}

TEST_F(PlaybackTest, ArrowKeysStepThroughTheSentences)
{
    CVocarellView& view = OpenSampleLesson();
    CRun* first = view.Engine().CurrentSentence();
    ASSERT_NE(first, nullptr);
    // The simulator sends its keys to whatever has the focus, so the page takes it first and the
    // pumping lets that settle.
    view.WebView()->SetFocus();
    PumpFor(100);
    wxUIActionSimulator keys;
    keys.Char(WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return view.Engine().CurrentSentence() != first; }));
    EXPECT_EQ(view.Engine().CurrentSentence()->m_number, 2);
    // From sentence 2 the first Up leads to 1 and the second wraps round to 12.
    keys.Char(WXK_UP);
    keys.Char(WXK_UP);
    ASSERT_TRUE(PumpUntil([&] { return view.Engine().CurrentSentence()->m_number == 12; }));
}

TEST_F(PlaybackTest, StoringTheLessonWritesItsNotesAndReadsThemBack)
{
    CVocarellView& view = OpenSampleLesson();
    COutputWnd* notes = m_frame->NotesPane();
    // A copy of the sample lesson, opened through the library, so the store has its file.
    const std::string course = MakeTempDir("vocarell-lesson") + "/Course";
    std::filesystem::create_directories(course);
    std::filesystem::copy_file(ReadSampleLesson().lrcPath, course + "/Lesson.lrc");
    std::filesystem::copy_file(ReadSampleLesson().mp3Path, course + "/Lesson.mp3");
    m_frame->Library().AddLessonFolder(course, "", "");
    CViewTree* tree = m_frame->LibraryPane()->Tree();
    wxTreeItemIdValue cookie;
    // The folder just added is the root's last child and its only lesson that folder's first
    // child; selecting it opens the copy, so the store goes there.
    tree->SelectItem(tree->GetFirstChild(tree->GetLastChild(tree->GetRootItem()), cookie));
    const std::string dataPath = course + "/Lesson.run";
    ASSERT_EQ(m_frame->Lesson().DataPath(), dataPath);
    // The learner's edits, as typing and the study tools make them.
    notes->SetTranslationText("1.第一句\n2.第二句\n3.第三句");

    CRun* first = view.Engine().CurrentSentence();
    ASSERT_NE(first, nullptr);
    // The characters <&> have meaning in XML, so they come back intact only if the store escapes
    // them.
    notes->AnnotationEditor()->SetValue("ride: 乘坐 <&>");
    view.Engine().StoreAnnotation();
    view.Sentences().SetEndAdjust(first->m_startText, "-200");
    notes->SetNewWordsText("platform\nticket");
    m_frame->SaveLessonData();

    const TextReadResult stored = ReadTextRecordFile(dataPath);
    ASSERT_TRUE(stored.ok) << stored.error;
    std::size_t runs = 0;
    // The space in "<Run " keeps the enclosing "<Runs>" element out of the count.
    for (std::size_t at = stored.text.find("<Run "); at != std::string::npos;
         at = stored.text.find("<Run ", at + 1))
        ++runs;
    EXPECT_EQ(runs, view.Sentences().Count());
    // A second store of the same state writes the same bytes.
    m_frame->SaveLessonData();
    EXPECT_EQ(ReadTextRecordFile(dataPath).text, stored.text);

    // Reading the document back fills the editors and, after rendering, the sentences.
    notes->EmptyLessonTexts();
    EXPECT_EQ(view.Page().OpenCreateXMLMp3Data(stored.text),
              "1.第一句\r\n2.第二句\r\n3.第三句\r\n");
    EXPECT_EQ(notes->NewWordsText(), "platform\nticket");
    EXPECT_NE(notes->TranslationText().find("2.第二句"), std::string::npos);
    // Copied before ClearSentences drops the sentence it belongs to; `first` is not used after
    // that.
    const std::string firstStart = first->m_startText;
    view.Sentences().ClearSentences();
    view.Engine().ForgetCurrentSentence();
    view.Page().AddRun(ReadLyricText(ReadSampleLesson().lrcPath).text, "");
    CRun* reloaded = view.Sentences().FindSentence(firstStart);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->m_annotation, "ride: 乘坐 <&>");
    EXPECT_EQ(reloaded->m_endAdjust, -200);
}
