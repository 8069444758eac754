// Dictation through the real frame, page, keys and files: the toggle's three ways, the
// covered lesson kept from every copy path and from find, the learner's typing checked
// with Enter, the arrow keys in the answer line, and answers kept across lessons.
#include "CDictation.h"
#include "CFind.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "PracticeRecordFile.h"
#include "WxTest.h"

#include <gtk/gtk.h>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <string>
#include <vector>

namespace
{
class DictationTest : public FrameFixture
{
protected:
    /// Starts the program with the folder "Course" of lessons "One" and "Two" (each an
    /// LRC, see LessonLyric, and the sample's recording), "Two" holding the word "zebra".
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_course =
            MakeLessonFolder(MakeTempDir("vocarell-dictation"), "Course", {"One", "Two"}, true);
        WriteFile(m_course + "/Two.lrc", "[00:00.50]A zebra sleeps.\r\n[00:02.50]Another.\r\n");
        StartProgram();
        m_frame->Library().AddLessonFolder(m_course, "", "");
        Open("One");
        m_frame->Dictation().Attempts().Add([this](const DictationAttempt& attempt)
                                            { m_attempts.push_back(attempt); });
    }

    void Run(int command)
    {
        ASSERT_TRUE(m_frame->Commands().Execute(command));
        PumpFor(30);
    }

    void Press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator simulator;
        simulator.KeyDown(key, modifiers);
        simulator.KeyUp(key, modifiers);
        PumpFor(80);
    }

    /// Clicks into the answer line as the learner does.
    void ClickAnswerLine()
    {
        const std::string box = Eval("var r = document.querySelector('.dictation-answer')"
                                     ".getBoundingClientRect(); (r.left + 20) + ' ' + "
                                     "(r.top + r.height / 2)");
        const auto space = box.find(' ');
        const wxPoint point = m_frame->View()->WebView()->ClientToScreen(
            wxPoint(std::stoi(box.substr(0, space)), std::stoi(box.substr(space + 1))));
        wxUIActionSimulator input;
        input.MouseMove(point);
        PumpFor(30);
        input.MouseClick();
        PumpFor(80);
    }

    std::string Answer() { return Eval("document.querySelector('.dictation-answer').value"); }

    /// The sentence item that holds the answer line, from 0; -1 for none.
    std::string AnswerLineItem()
    {
        return Eval("var line = document.querySelector('.dictation-line');"
                    "String(line ? Array.prototype.indexOf.call("
                    "  document.querySelectorAll('#Run > li'), line.parentNode) : -1)");
    }

    static std::string ClipboardText()
    {
        wxTextDataObject data;
        if (!wxTheClipboard->Open())
            return "<closed>";
        const bool got = wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        return got ? data.GetText().utf8_string() : "";
    }

    std::string m_course;
    std::vector<DictationAttempt> m_attempts;
};
} // namespace

TEST_F(DictationTest, TheToolbarTheMenuAndF8TurnItOnAndOffAndTheLessonComesBackAsItWas)
{
    const std::string before = Eval("document.getElementById('Run').innerHTML");
    Run(ID_DICTATION);
    EXPECT_TRUE(m_frame->Commands().IsChecked(ID_DICTATION));
    EXPECT_EQ(Eval("document.body.innerText").find("Second line"), std::string::npos);
    m_frame->ToolBar()->UpdateWindowUI(wxUPDATE_UI_RECURSE | wxUPDATE_UI_FROMIDLE);
    PumpFor(30);
    EXPECT_TRUE(m_frame->ToolBar()->GetToolToggled(ID_DICTATION));

    // F8, wherever the focus is.
    m_frame->View()->WebView()->SetFocus();
    PumpFor(50);
    Press(WXK_F8);
    EXPECT_FALSE(m_frame->Commands().IsChecked(ID_DICTATION));
    EXPECT_EQ(Eval("document.getElementById('Run').innerHTML"), before);
    Press(WXK_F8);
    EXPECT_TRUE(m_frame->Commands().IsChecked(ID_DICTATION));
    Run(ID_DICTATION);
    EXPECT_EQ(Eval("document.getElementById('Run').innerHTML"), before);
}

TEST_F(DictationTest, NoCopyPathAndNoFindReachesTheCoveredText)
{
    Run(ID_DICTATION);
    Eval("getSelection().selectAllChildren(document.body); 0");
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("before"));
    wxTheClipboard->Close();
    // The view's menu entry, then Ctrl+C and Ctrl+Insert in the page.
    Run(ID_COPY);
    EXPECT_EQ(ClipboardText().find("line"), std::string::npos);
    m_frame->View()->WebView()->SetFocus();
    PumpFor(50);
    Eval("getSelection().selectAllChildren(document.body); 0");
    Press('C', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText().find("line"), std::string::npos);
    Press(WXK_INSERT, wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText().find("line"), std::string::npos);

    // Find looks neither in the open lesson nor through the folder's other lessons.
    ASSERT_TRUE(m_frame->Commands().Execute(ID_FIND));
    ASSERT_TRUE(PumpUntil([&] { return FindDialogInstance() && FindDialogInstance()->IsShown(); }));
    EXPECT_EQ(static_cast<wxTextCtrl*>(FindDialogInstance()->FindWindow(CFind::ID_EDIT))
                  ->GetValue()
                  .Find("line"),
              wxNOT_FOUND);
    for (const char* text : {"zebra", "Second"})
    {
        ClearMessages();
        static_cast<wxTextCtrl*>(FindDialogInstance()->FindWindow(CFind::ID_EDIT))
            ->ChangeValue(text);
        gtk_button_clicked(
            GTK_BUTTON(FindDialogInstance()->FindWindow(CFind::ID_NEXT)->GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return !FindDialogInstance()->Searching(); }));
        PumpFor(50);
        EXPECT_EQ(m_frame->Lesson().Title(), "One") << text;
        EXPECT_EQ(Eval("String(document.querySelectorAll('font[color=\"blue\"]').length)"), "0")
            << text;
        ASSERT_EQ(ShownMessages().size(), 1u) << text;
        EXPECT_EQ(ShownMessages()[0].text, "已查找到最后一课!");
    }
}

TEST_F(DictationTest, EnterChecksWhatWasTypedAndTheArrowsStepThroughTheLessonFromTheAnswerLine)
{
    Run(ID_DICTATION);
    Eval("document.getElementById('Run0n5').click(); 0");
    ASSERT_TRUE(PumpUntil([&] { return AnswerLineItem() == "0"; }));
    // Paused, so that playback does not move on while the learner types.
    m_frame->View()->Engine().StopPlay();
    ClickAnswerLine();
    wxUIActionSimulator simulator;
    simulator.Text("first line of ONE");
    EXPECT_TRUE(PumpUntil([&] { return Answer() == "first line of ONE"; })) << Answer();
    Press(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !m_attempts.empty(); }));
    EXPECT_EQ(m_attempts[0].startText, "0.5");
    EXPECT_EQ(m_attempts[0].number, 1);
    EXPECT_DOUBLE_EQ(m_attempts[0].score, 1.0);
    PumpFor(30);
    EXPECT_EQ(Eval("document.querySelector('.dictation-result').textContent"),
              "First line of One.得分 100%");
    // The score goes into the lesson's practice record.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            const PracticeRecordRead read =
                ReadPracticeRecordFile(PracticeRecordPath(m_course, "One"));
            const SentencePractice* first = read.record.Find("0.5");
            return first && first->BestScore() == 1.0;
        },
        5000));

    // ← replays and leaves the caret where it is; ↓ goes on, the answer line with it.
    EXPECT_EQ(Eval("document.activeElement.className"), "dictation-answer");
    Press(WXK_LEFT);
    EXPECT_EQ(Eval("String(document.activeElement.selectionStart)"), "17");
    ASSERT_TRUE(PumpUntil([&] { return m_frame->View()->Engine().CurrentSentence() != nullptr; }));
    EXPECT_EQ(m_frame->View()->Engine().CurrentSentence()->m_startText, "0.5");
    Press(WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return AnswerLineItem() == "1"; }));
    EXPECT_EQ(Answer(), "");
    EXPECT_EQ(Eval("document.activeElement.className"), "dictation-answer");
    m_frame->View()->Engine().StopPlay();
    simulator.Text("second");
    EXPECT_TRUE(PumpUntil([&] { return Answer() == "second"; })) << Answer();
    // The page's last message, with the last letter, reaches the host.
    PumpFor(100);

    // What was typed stays through another lesson and back.
    Open("Two");
    EXPECT_EQ(Eval("document.body.innerText").find("zebra"), std::string::npos);
    Open("One");
    Eval("document.getElementById('Run2n5').click(); 0");
    ASSERT_TRUE(PumpUntil([&] { return AnswerLineItem() == "1"; }));
    EXPECT_EQ(Answer(), "second");
    EXPECT_EQ(Eval("document.querySelector('.dictation-result').textContent"),
              "First line of One.得分 100%");
}

TEST_F(DictationTest, AnAnswerNotCheckedYetStaysWithItsSentenceWhenTheLessonMovesOnByItself)
{
    CClickToReadEngine& engine = m_frame->View()->Engine();
    engine.SetRepeatCount(1);
    engine.SetSpan(0);
    engine.SetAutoNext(true);
    auto current = [&]
    { return engine.CurrentSentence() ? engine.CurrentSentence()->m_startText : std::string(); };
    Run(ID_DICTATION);
    Eval("document.getElementById('Run0n5').click(); 0");
    ASSERT_TRUE(PumpUntil([&] { return AnswerLineItem() == "0"; }));
    ClickAnswerLine();
    wxUIActionSimulator simulator;
    simulator.Text("first line");
    ASSERT_TRUE(PumpUntil([&] { return Answer() == "first line"; })) << Answer();

    // The lesson goes on by itself; the answer line stays, with what was typed and the caret.
    ASSERT_TRUE(PumpUntil([&] { return current() == "2.5"; }, 10000)) << current();
    PumpFor(100);
    EXPECT_EQ(AnswerLineItem(), "0");
    EXPECT_EQ(Answer(), "first line");
    EXPECT_EQ(Eval("document.activeElement.className"), "dictation-answer");

    // ← replays the sentence being written.
    Press(WXK_LEFT);
    ASSERT_TRUE(PumpUntil([&] { return current() == "0.5"; })) << current();
    EXPECT_EQ(AnswerLineItem(), "0");

    // Enter checks it, and the line goes on to where the lesson is.
    ASSERT_TRUE(PumpUntil([&] { return current() == "2.5"; }, 10000)) << current();
    engine.StopPlay();
    Press(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !m_attempts.empty(); }));
    EXPECT_EQ(m_attempts[0].startText, "0.5");
    ASSERT_TRUE(PumpUntil([&] { return AnswerLineItem() == "1"; })) << AnswerLineItem();
    EXPECT_EQ(Answer(), "");

    // The learner's own move takes the line along from an answer not checked yet, which
    // is kept.
    simulator.Text("second");
    ASSERT_TRUE(PumpUntil([&] { return Answer() == "second"; })) << Answer();
    Press(WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return AnswerLineItem() == "2"; })) << AnswerLineItem();
    engine.StopPlay();
    Press(WXK_UP);
    ASSERT_TRUE(PumpUntil([&] { return AnswerLineItem() == "1"; })) << AnswerLineItem();
    EXPECT_EQ(Answer(), "second");
}

TEST_F(DictationTest, TheWholeLessonTranslationIsCoveredAndComesBackUntouched)
{
    COutputWnd& notes = *m_frame->NotesPane();
    notes.SetTranslationText("Erste Zeile.\nZweite Zeile.");
    PumpFor(30);
    notes.Tabs()->SetSelection(0);
    Run(ID_DICTATION);
    EXPECT_TRUE(notes.TranslationCovered());
    EXPECT_FALSE(notes.TranslationEditor()->IsShown());
    EXPECT_EQ(notes.Tabs()->GetPageText(0), "全课译文");
    EXPECT_EQ(notes.Tabs()->GetSelection(), 0);
    EXPECT_EQ(notes.Tabs()->GetPage(0)->IsShown(), true);
    // The covered editor still follows the lesson, and nothing it holds changes.
    Eval("document.getElementById('Run2n5').click(); 0");
    PumpFor(100);
    Run(ID_DICTATION);
    EXPECT_FALSE(notes.TranslationCovered());
    EXPECT_EQ(notes.Tabs()->GetPage(0), notes.TranslationEditor());
    EXPECT_TRUE(notes.TranslationEditor()->IsShown());
    EXPECT_EQ(notes.TranslationText(), "Erste Zeile.\nZweite Zeile.");
}
