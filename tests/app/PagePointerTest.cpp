// The lesson page under a real pointer and keyboard (XTest events through the X server), in
// the real frame: selecting words while the lesson plays, pausing with a click on empty
// space, and the end-adjust fields' arrows and keys.
#include "CFind.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "CSettingsModel.h"
#include "CStudyTools.h"
#include "CSyncFields.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <gdk/gdk.h>
#include <glib.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
/// A lesson of words that a double click must take whole: punctuation beside them,
/// apostrophes inside them, and Chinese without spaces.
const char* const kLyric = "[ti:Words]\r\n"
                           "[00:00.50]Hello, world! (quoted) text.\r\n"
                           "[00:02.50]Don't stop; Sally's \xE2\x80\x9Ctrain\xE2\x80\x9D left.\r\n"
                           "[00:04.50]\xE6\x88\x91\xE4\xBB\xAC\xE5\x8E\xBB\xE7\x81\xAB\xE8\xBD\xA6"
                           "\xE7\xAB\x99\xE3\x80\x82\r\n"
                           "[00:06.50]Last line.\r\n";

class PagePointerTest : public FrameFixture
{
protected:
    /// Starts the program on the lesson "Words", with a whole-lesson translation and its
    /// recording; each sentence plays once and reading halts there.
    void OpenWords()
    {
        const std::string course =
            MakeLessonFolder(MakeTempDir("vocarell-pointer"), "Course", {"Words"}, true);
        WriteFile(course + "/Words.lrc", kLyric);
        WriteTextRecordFile(course + "/Words.run",
                            "<Data><Translation>one\r\ntwo\r\nthree\r\nfour</Translation></Data>");
        StartProgram();
        // The pointer here selects and plays; the dictionary popup a double click opens
        // would lie over the lines below the word, where the next clicks go.
        m_frame->View()->onLookUpWord = nullptr;
        m_frame->Settings().Change(
            [](CUserSettings& s)
            {
                s.repeatCound = 1;
                s.autoNext = false;
            });
        m_frame->Library().AddLessonFolder(course, "", "");
        Open("Words");
        View().WebView()->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return View().Engine().CurrentSentence() != nullptr; }));
        // The page counts the pointer's events as they reach it.
        Eval("window.seen = {}; ['mouseup', 'dblclick', 'keydown'].forEach(function (type) {"
             "  document.addEventListener(type, function () {"
             "    window.seen[type] = (window.seen[type] || 0) + 1; }, true); }); 0");
        Settle();
    }

    int Seen(const std::string& type)
    {
        return std::stoi(Eval("String(window.seen['" + type + "'] || 0)"));
    }

    /// Presses and releases the main button at the pointer, twice when `twice`, and waits
    /// until the page has seen it and everything it set off has settled.
    void Click(bool twice = false)
    {
        const int before = Seen(twice ? "dblclick" : "mouseup");
        if (twice)
            m_input.MouseDblClick();
        else
            m_input.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return Seen(twice ? "dblclick" : "mouseup") > before; }));
        Settle();
    }

    /// Runs `type`, which makes `keys` key presses, and waits until the page has seen them
    /// and everything they set off has settled.
    void Keys(int keys, const std::function<void()>& type)
    {
        const int before = Seen("keydown");
        type();
        ASSERT_TRUE(PumpUntil([&] { return Seen("keydown") >= before + keys; }))
            << "the page did not see the keys";
        Settle();
    }

    /// Drags with the main button from one screen point to another.
    void Drag(const wxPoint& from, const wxPoint& to)
    {
        const int before = Seen("mouseup");
        m_input.MouseMove(from);
        m_input.MouseDown();
        m_input.MouseMove((from + to) / 2);
        m_input.MouseMove(to);
        m_input.MouseUp();
        ASSERT_TRUE(PumpUntil([&] { return Seen("mouseup") > before; }));
        Settle();
    }

    CVocarellView& View() { return *m_frame->View(); }

    /// Waits until everything the pointer set off has run its course: the page's reports
    /// have been performed by the host, the X server has passed on what the program asked
    /// of it (the primary selection changing hands), and the page has seen what followed.
    void Settle()
    {
        Eval("0");
        bool done = false;
        View().Bridge().Post([&] { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        gdk_display_sync(gdk_display_get_default());
        while (g_main_context_pending(nullptr))
            g_main_context_iteration(nullptr, FALSE);
        Eval("0");
    }

    /// The screen point in the middle of the first `text` in sentence `number` (from 0).
    wxPoint PointAt(int number, const std::string& text)
    {
        const std::string rect =
            "var a = document.querySelectorAll('#Run > li > a')[" + std::to_string(number) +
            "], t = a.firstChild, at = t.data.indexOf(" + JsString(text) +
            "), r = document.createRange(); r.setStart(t, at); r.setEnd(t, at + " + JsString(text) +
            ".length); var b = r.getBoundingClientRect();";
        const int x = std::stoi(Eval(rect + "String(Math.round(b.left + b.width / 2))"));
        const int y = std::stoi(Eval(rect + "String(Math.round(b.top + b.height / 2))"));
        return View().WebView()->ClientToScreen(wxPoint(x, y));
    }

    std::string Selection() { return Eval("getSelection().toString()"); }

    /// The start text of the current sentence, "" for none.
    std::string Current()
    {
        const CRun* run = View().Engine().CurrentSentence();
        return run ? run->m_startText : "";
    }

    bool Underlined(const std::string& id)
    {
        return Eval("document.getElementById('" + id + "').style.textDecoration") == "underline";
    }

    wxUIActionSimulator m_input;
};

struct WordCase
{
    int sentence;
    const char* clicked; // the text under the pointer
    const char* word;    // what the double click selects
};
} // namespace

TEST_F(PagePointerTest, ADoubleClickSelectsTheWordEveryTimeAndADragSelectsWithoutPlaying)
{
    OpenWords();
    const std::vector<WordCase> words = {
        {0, "Hello", "Hello"},   {0, "quote", "quoted"}, {1, "Don't", "Don't"},
        {1, "Sally", "Sally's"}, {1, "train", "train"},  {0, "Hello", "Hello"},
        {2, "\xE7\x81\xAB", ""}, // Chinese: a word of the dictionary around the character
        {3, "Last", "Last"},     {1, "Don't", "Don't"},
    };
    for (const WordCase& c : words)
    {
        SCOPED_TRACE(c.clicked);
        m_input.MouseMove(PointAt(c.sentence, c.clicked));
        Click(true);
        const std::string selected = Selection();
        if (*c.word)
            EXPECT_EQ(selected, c.word);
        else
            EXPECT_TRUE(!selected.empty() && selected.find(c.clicked) != std::string::npos &&
                        selected.find("\xE3\x80\x82") == std::string::npos)
                << selected;
        // The first click of the two played the sentence, as a single click does.
        const char* const starts[] = {"0.5", "2.5", "4.5", "6.5"};
        EXPECT_EQ(Current(), starts[c.sentence]);
    }

    // A drag over words of a sentence that is not the current one, and one across two
    // sentences: both select, neither plays nor pauses.
    ASSERT_EQ(Current(), "2.5");
    ASSERT_TRUE(Underlined("Run2n5"));
    Drag(PointAt(0, "H") - wxPoint(4, 0), PointAt(0, "world") + wxPoint(30, 0));
    EXPECT_EQ(Selection(), "Hello, world");
    EXPECT_EQ(Current(), "2.5");
    Drag(PointAt(3, "Last"), PointAt(2, "\xE6\x88\x91") - wxPoint(12, 0));
    EXPECT_EQ(Selection().substr(0, 3), "\xE6\x88\x91");
    EXPECT_EQ(Current(), "2.5");
    EXPECT_TRUE(Underlined("Run2n5")) << "the drag paused reading";

    // A single click still plays, also on a word in the selection; a double click on the
    // sentence it plays selects as before.
    m_input.MouseMove(PointAt(2, "\xE7\x81\xAB"));
    Click();
    EXPECT_EQ(Current(), "4.5");
    m_input.MouseMove(PointAt(3, "Last"));
    Click(true);
    EXPECT_EQ(Selection(), "Last");
    EXPECT_EQ(Current(), "6.5");
    m_input.MouseMove(PointAt(0, "text"));
    Click();
    EXPECT_EQ(Current(), "0.5");
}

TEST_F(PagePointerTest, RightAfterADoubleClickTheMenuAndFindHaveTheWord)
{
    OpenWords();
    CStudyTools& tools = m_frame->StudyTools();
    std::vector<bool> enabled;
    View().Bind(wxEVT_MENU_OPEN,
                [&](wxMenuEvent& event)
                {
                    if (event.GetMenu() && enabled.empty())
                    {
                        for (int id : {ID_YOUDAO_DICTIONARY, ID_NEW_WORD})
                        {
                            wxMenuItem* item = event.GetMenu()->FindItem(CCommandTable::MenuId(id));
                            enabled.push_back(item && item->IsEnabled());
                        }
                        View().CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
                    }
                    event.Skip();
                });

    // The right click follows the double click at once, before anything has settled.
    m_input.MouseMove(PointAt(1, "Sally"));
    m_input.MouseDblClick();
    m_input.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return !enabled.empty(); }, 5000)) << "no menu opened";
    EXPECT_EQ(enabled, (std::vector<bool>{true, true}));
    EXPECT_TRUE(tools.Selected());

    // "查找" on the toolbar, clicked with the pointer, opens with the word.
    wxAuiToolBar* toolBar = m_frame->ToolBar();
    const wxRect button = toolBar->GetToolRect(ID_FIND);
    ASSERT_FALSE(button.IsEmpty());
    m_input.MouseMove(toolBar->ClientToScreen(button.GetPosition() + button.GetSize() / 2));
    m_input.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return FindDialogInstance() && FindDialogInstance()->IsShown(); }));
    auto* edit = static_cast<wxTextCtrl*>(FindDialogInstance()->FindWindow(CFind::ID_EDIT));
    EXPECT_EQ(edit->GetValue().utf8_string(), "Sally's");
}

TEST_F(PagePointerTest, AClickOnEmptySpacePausesWhereverItIs)
{
    OpenWords();
    wxWebView& page = *View().WebView();
    const int listBottom =
        std::stoi(Eval("String(Math.round(document.getElementById('Run').getBoundingClientRect()"
                       ".bottom))"));
    const wxSize size = page.GetClientSize();
    ASSERT_LT(listBottom + 60, size.y);
    const std::vector<std::pair<const char*, wxPoint>> places = {
        {"beside a sentence", PointAt(3, "Last") + wxPoint(250, 0)},
        {"below the text", page.ClientToScreen(wxPoint(size.x / 3, listBottom + 40))},
        {"at the bottom edge", page.ClientToScreen(wxPoint(size.x / 2, size.y - 3))},
        {"at the left edge", page.ClientToScreen(wxPoint(2, listBottom + 10))},
    };
    for (const auto& [where, point] : places)
    {
        SCOPED_TRACE(where);
        // The last sentence plays on to the end of the recording: nothing pauses it but the
        // click.
        View().Engine().SetPlayPosition("6.5");
        ASSERT_TRUE(PumpUntil([&] { return View().Player().PlayState() == IPlayer::kPlaying; }));
        m_input.MouseMove(point);
        Click();
        EXPECT_TRUE(
            PumpUntil([&] { return View().Player().PlayState() == IPlayer::kPaused; }, 2000))
            << "reading went on";
        EXPECT_EQ(Current(), "6.5");
    }
}

TEST_F(PagePointerTest, AnArrowStepsOncePerClickRepeatsOnlyWhenHeldAndTheKeysEditTheField)
{
    OpenWords();
    ASSERT_TRUE(m_frame->Commands().Execute(ID_SYNC));
    const CRun* run = View().Sentences().FindSentence("2.5");
    ASSERT_NE(run, nullptr);
    const auto shown = [&] { return Eval("document.getElementById('dvRun2n5inpt').value"); };
    // Where an element is on the screen, and how large.
    const auto box = [&](const std::string& element)
    {
        const std::string rect = "var b = " + element + ".getBoundingClientRect();";
        const wxRect r(std::stoi(Eval(rect + "String(Math.round(b.left))")),
                       std::stoi(Eval(rect + "String(Math.round(b.top))")),
                       std::stoi(Eval(rect + "String(Math.round(b.width))")),
                       std::stoi(Eval(rect + "String(Math.round(b.height))")));
        return wxRect(View().WebView()->ClientToScreen(r.GetPosition()), r.GetSize());
    };
    const wxRect arrow = box("document.querySelectorAll('#dvRun2n5 button')[0]");
    EXPECT_GE(arrow.width, 18);
    EXPECT_GE(arrow.height, 11);
    const wxPoint up = arrow.GetPosition() + arrow.GetSize() / 2;
    const wxRect input = box("document.getElementById('dvRun2n5inpt')");
    const wxPoint field = input.GetPosition() + input.GetSize() / 2;

    // One click is one step, and so is each of two quick clicks.
    m_input.MouseMove(up);
    Click();
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(run->m_endAdjust, 100);
    Click();
    Click();
    EXPECT_EQ(shown(), "300");
    EXPECT_EQ(run->m_endAdjust, 300);

    // Held, the arrow steps once at once and goes on only after a while.
    const int before = Seen("mouseup");
    m_input.MouseDown();
    PumpFor(250);
    EXPECT_EQ(shown(), "400");
    ASSERT_TRUE(PumpUntil([&] { return std::stoi(shown()) >= 700; }));
    m_input.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return Seen("mouseup") > before; }));
    Settle();
    EXPECT_EQ(Eval("String(numberRepeatDelay === null && numberRepeatTimer === null)"), "true");
    EXPECT_EQ(std::to_string(run->m_endAdjust), shown());

    // The arrows left the focus where it was: ↑ still goes to the sentence before.
    const auto key = [&](int code)
    {
        wxUIActionSimulator keys;
        keys.Char(code);
    };
    key(WXK_UP);
    ASSERT_TRUE(PumpUntil([&] { return Current() == "0.5"; }));
    EXPECT_EQ(std::to_string(run->m_endAdjust), shown());

    // In the field the keys edit it: Ctrl+A selects its text, so "0" replaces it.
    m_input.MouseMove(field);
    Click();
    Keys(4,
         [&]
         {
             m_input.Char('A', wxMOD_CONTROL);
             m_input.Text("0");
             m_input.Char(WXK_RETURN);
         });
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(run->m_endAdjust, 0);
    // A number out of range gives way to the value in force; ↑ steps the field.
    Keys(8,
         [&]
         {
             m_input.Char('A', wxMOD_CONTROL);
             m_input.Text("99999");
             m_input.Char(WXK_RETURN);
         });
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(run->m_endAdjust, 0);
    Keys(1, [&] { key(WXK_UP); });
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(run->m_endAdjust, 100);
    EXPECT_EQ(Current(), "2.5");
    // Leaving the field puts what was typed in force.
    Keys(7,
         [&]
         {
             m_input.Char('A', wxMOD_CONTROL);
             m_input.Text("-250");
             m_input.Char(WXK_TAB);
         });
    EXPECT_EQ(shown(), "-250");
    EXPECT_EQ(run->m_endAdjust, -250);
    // Escape drops what was typed and gives the keys back to the lesson.
    Click();
    Keys(5,
         [&]
         {
             m_input.Char('A', wxMOD_CONTROL);
             m_input.Text("45");
             m_input.Char(WXK_ESCAPE);
         });
    EXPECT_EQ(shown(), "-250");
    key(WXK_UP);
    ASSERT_TRUE(PumpUntil([&] { return Current() == "0.5"; }));
    EXPECT_EQ(run->m_endAdjust, -250);
}
