// The study tools through the real frame, page and files: bilingual display, hiding, new
// words, the view's menu "编辑" and copying to the clipboard.
#include "CFileView.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CStudyTools.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "IPlayer.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/aui/auibar.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The sentences of FrameFixture::LessonLyric start at these times.
const char* const kTimes[] = {"0.5", "2.5", "4.5", "6.5"};

class StudyToolsTest : public FrameFixture
{
protected:
    /// Starts the program with the folder "Course" of lessons `titles` in its library.
    void StartWith(const std::vector<std::string>& titles)
    {
        m_course = MakeLessonFolder(MakeTempDir("vocarell-study"), "Course", titles, false);
        for (const auto& [title, translation] : m_translations)
            WriteTextRecordFile(m_course + "/" + title + ".run",
                                "<Data><Translation>" + translation + "</Translation></Data>");
        StartProgram();
        m_frame->Library().AddLessonFolder(m_course, "", "");
    }

    void Run(int command)
    {
        ASSERT_TRUE(m_frame->Commands().Execute(command));
        PumpFor(20);
    }

    /// The translation line of each sentence, "-" for none.
    std::string TranslationLines()
    {
        std::string lines;
        for (const char* time : kTimes)
        {
            const std::string id = "Run" + std::string(time).replace(1, 1, "n") + "Translation";
            lines += (lines.empty() ? "" : "|") + Eval("var t = document.getElementById('" + id +
                                                       "'); t ? t.textContent.trim() : '-'");
        }
        return lines;
    }

    /// The visibility of every sentence and translation line, in page order.
    std::string Visibilities()
    {
        return Eval("Array.prototype.map.call(document.querySelectorAll('#Run a'),"
                    "  function (a) { return a.style.visibility || 'shown'; }).join(' ')");
    }

    /// Selects the characters [from, to) of the text of sentence `number` (from 0).
    void Select(int number, int from, int to)
    {
        Eval("var walker = document.createTreeWalker(document.querySelectorAll('#Run > li > "
             "a')[" +
             std::to_string(number) +
             "], NodeFilter.SHOW_TEXT), r = document.createRange(), at = 0;"
             "for (var n = walker.nextNode(); n; n = walker.nextNode()) {"
             "  var end = at + n.data.length;"
             "  if (" +
             std::to_string(from) + " >= at && " + std::to_string(from) +
             " <= end) r.setStart(n, " + std::to_string(from) +
             " - at);"
             "  if (" +
             std::to_string(to) + " >= at && " + std::to_string(to) + " <= end) { r.setEnd(n, " +
             std::to_string(to) +
             " - at); break; }"
             "  at = end;"
             "}"
             "getSelection().removeAllRanges(); getSelection().addRange(r); 0");
    }

    /// Opens the view's menu, which looks at the selection, and chooses `command`.
    void Choose(int command)
    {
        m_frame->StudyTools().CreateContextMenu();
        Run(command);
    }

    std::string Coloured()
    {
        return Eval("Array.prototype.map.call(document.querySelectorAll('#Run font'),"
                    "  function (f) { return f.textContent; }).join('|')");
    }

    /// The menu's entries: caption, and "+" for enabled, "-" for disabled, "*" for checked;
    /// "--" for a separator.
    static std::vector<std::string> Entries(wxMenu& menu)
    {
        std::vector<std::string> entries;
        for (wxMenuItem* item : menu.GetMenuItems())
        {
            if (item->IsSeparator())
            {
                entries.push_back("--");
                continue;
            }
            std::string entry = item->GetItemLabel().utf8_string();
            entry += item->IsEnabled() ? " +" : " -";
            if (item->IsCheckable() && item->IsChecked())
                entry += "*";
            entries.push_back(entry);
        }
        return entries;
    }

    std::vector<std::string> MenuNow()
    {
        std::unique_ptr<wxMenu> menu = m_frame->StudyTools().CreateContextMenu();
        return Entries(*menu);
    }

    static std::string ClipboardText()
    {
        wxTextDataObject data;
        if (!wxTheClipboard->Open())
            return "(closed)";
        const bool got = wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        return got ? data.GetText().utf8_string() : "(none)";
    }

    static void SetClipboardText(const std::string& text)
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
        wxTheClipboard->Close();
    }

    std::string m_course;
    std::vector<std::pair<std::string, std::string>> m_translations;
};

const std::string kMissingTranslation = "要在“全课译文”文本框加入内容后才能启用双语对照!";
} // namespace

TEST_F(StudyToolsTest, BilingualDisplayPairsTheTranslationAndSaysOnceWhenThereIsNone)
{
    // A blank stored line takes no sentence's place; surplus lines are not shown.
    m_translations = {{"Paired", "A\r\n\r\nB"}, {"Many", "1\r\n2\r\n3\r\n4\r\n5\r\n6"}};
    StartWith({"Many", "Paired", "Plain"});
    Open("Paired");
    EXPECT_EQ(TranslationLines(), "-|-|-|-");

    Run(ID_BILINGUAL);
    EXPECT_TRUE(m_frame->Settings().Values().comparison);
    EXPECT_EQ(TranslationLines(), "A|B|-|-");
    EXPECT_TRUE(m_frame->Commands().IsChecked(ID_BILINGUAL));
    EXPECT_TRUE(m_frame->Commands().IsChecked(ID_BILINGUAL_BUTTON));
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            // As the program's idle time does; a test that waits gets no idle time.
            m_frame->ToolBar()->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
            return m_frame->ToolBar()->GetToolToggled(ID_BILINGUAL_BUTTON);
        }));
    EXPECT_TRUE(ShownMessages().empty());

    Open("Many");
    EXPECT_EQ(TranslationLines(), "1|2|3|4");
    // Selecting a lesson without a translation renders it quietly.
    Open("Plain");
    EXPECT_EQ(TranslationLines(), "-|-|-|-");
    EXPECT_TRUE(ShownMessages().empty());

    // The toolbar's button: off quietly, on with the notice, which leaves it on.
    Run(ID_BILINGUAL_BUTTON);
    EXPECT_FALSE(m_frame->Settings().Values().comparison);
    EXPECT_TRUE(ShownMessages().empty());
    Run(ID_BILINGUAL_BUTTON);
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].text, kMissingTranslation);
    EXPECT_EQ(ShownMessages()[0].caption, "提示");
    EXPECT_TRUE(ShownMessages()[0].style & wxICON_INFORMATION);
    EXPECT_TRUE(m_frame->Settings().Values().comparison);
    EXPECT_EQ(m_frame->GetTitle().utf8_string(), "Plain");

    // What the learner types into the translation editor shows at the next toggle.
    m_frame->NotesPane()->TranslationEditor()->SetFocus();
    m_frame->NotesPane()->TranslationEditor()->WriteText("Eins\nZwei");
    Run(ID_BILINGUAL);
    Run(ID_BILINGUAL);
    EXPECT_EQ(TranslationLines(), "Eins|Zwei|-|-");
    EXPECT_EQ(ShownMessages().size(), 1u);
}

TEST_F(StudyToolsTest, HidingAllThenUncoveringOneLineAndAFreshRenderingShowsAll)
{
    m_translations = {{"One", "Eins\r\nZwei"}};
    StartWith({"One", "Two"});
    CStudyTools& tools = m_frame->StudyTools();

    // No lesson yet: only the states and the captions change; translations cannot be
    // hidden without bilingual display, but their caption follows their state.
    Run(ID_HIDE_SENTENCES);
    EXPECT_FALSE(tools.SentencesShown());
    EXPECT_EQ(MenuNow()[9], "显示原文 +");
    EXPECT_EQ(MenuNow()[10], "隐藏译文 -");
    Run(ID_HIDE_TRANSLATIONS);
    EXPECT_TRUE(tools.TranslationsShown());
    Run(ID_HIDE_SENTENCES);
    EXPECT_TRUE(tools.SentencesShown());

    Run(ID_BILINGUAL);
    Open("One");
    Run(ID_HIDE_SENTENCES);
    EXPECT_EQ(Visibilities(), "hidden shown hidden shown hidden hidden");
    EXPECT_EQ(MenuNow()[9], "显示原文 +");
    Eval("document.getElementById('Run2n5').previousElementSibling.click(); 0");
    EXPECT_EQ(Visibilities(), "hidden shown visible shown hidden hidden");
    EXPECT_EQ(Eval("document.getElementById('Run2n5').previousElementSibling.textContent"), "隐藏");

    Run(ID_HIDE_TRANSLATIONS);
    EXPECT_EQ(Visibilities(), "hidden hidden visible hidden hidden hidden");
    EXPECT_EQ(MenuNow()[10], "显示译文 +");
    Run(ID_HIDE_SENTENCES);
    EXPECT_EQ(Visibilities(), "visible hidden visible hidden visible visible");
    // Only the buttons of the hidden translation lines stay.
    EXPECT_EQ(
        Eval("String(Array.prototype.filter.call(document.querySelectorAll('#Run li > button'),"
             "  function (b) { return b.style.display === 'inline'; }).length)"),
        "2");

    // Another lesson, or the same one rendered again, shows every line, and so do the
    // menu's captions.
    Run(ID_HIDE_SENTENCES);
    Open("Two");
    EXPECT_EQ(Visibilities(), "shown shown shown shown");
    EXPECT_TRUE(tools.SentencesShown());
    EXPECT_TRUE(tools.TranslationsShown());
    EXPECT_EQ(MenuNow()[9], "隐藏原文 +");
    EXPECT_EQ(MenuNow()[10], "隐藏译文 +");
    EXPECT_EQ(
        Eval("String(Array.prototype.filter.call(document.querySelectorAll('#Run li > button'),"
             "  function (b) { return b.style.display !== 'none'; }).length)"),
        "0");
}

TEST_F(StudyToolsTest, MarkedNewWordsAreListedColouredAndBackAfterARestart)
{
    StartWith({"One", "Two"});
    Open("One");
    // "First line of One." / "Second line." / "Third line." / "Last line."
    Select(0, 0, 5);
    Choose(ID_NEW_WORD);
    EXPECT_EQ(m_frame->NotesPane()->NewWordsText(), "First");
    EXPECT_EQ(Coloured(), "First");
    EXPECT_EQ(Eval("String(getSelection().isCollapsed)"), "true");
    // With the selection gone, the menu offers no marking until the learner selects again.
    EXPECT_EQ(MenuNow()[14], "设置生词 -");

    Select(0, 6, 10);
    EXPECT_EQ(MenuNow()[14], "设置生词 +");
    Choose(ID_NEW_WORD);
    EXPECT_EQ(m_frame->NotesPane()->NewWordsText(), "First\nline");
    EXPECT_EQ(Coloured(), "First|line|line|line|line");
    // Already listed: nothing changes.
    Select(1, 7, 11);
    Choose(ID_NEW_WORD);
    EXPECT_EQ(m_frame->NotesPane()->NewWordsText(), "First\nline");

    // Leaving the lesson stores the list; the colouring comes back with the lesson, and
    // after the program has been closed and started again.
    Open("Two");
    EXPECT_EQ(m_frame->NotesPane()->NewWordsText(), "");
    EXPECT_EQ(Coloured(), "");
    Open("One");
    EXPECT_EQ(Coloured(), "First|line|line|line|line");
    CloseFrame();
    StartProgram();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetTitle() == "One"; }));
    EXPECT_EQ(m_frame->NotesPane()->NewWordsText(), "First\nline");
    EXPECT_EQ(Coloured(), "First|line|line|line|line");
    EXPECT_EQ(Eval("document.querySelectorAll('#Run > li > a')[0].textContent"),
              "First line of One.");
}

TEST_F(StudyToolsTest, TheMenuOffersWhatTheSelectionAndTheTranslationAllow)
{
    StartWith({"One"});
    Open("One");
    const std::vector<std::string> withoutSelection = {
        "有道词典 -",
        "有道翻译 -",
        "必应搜索 -",
        "--",
        "百度词典 -",
        "百度翻译 -",
        "百度搜索 -",
        "--",
        "双语对照 +",
        "隐藏原文 +",
        "隐藏译文 -",
        "--",
        "复制(&C)\tCtrl+C +",
        "自动翻译 +",
        "设置生词 -",
        "--",
        // No recording to analyse.
        "自动校准句尾 -",
        "自动校准句首 -",
        "撤销自动校准 -",
        "--",
        "听写 +",
        "学习记录 +",
        "--",
        "跟读 +",
        "录音\tF9 +",
        "播放录音\tF6 +",
        "原音和录音\tF7 +",
        "删除本课录音 +",
        "--",
        "加入卡片\tF10 +",
        "卡片 +",
        "--",
        "查词典\tF11 -",
    };
    EXPECT_EQ(MenuNow(), withoutSelection);

    Select(1, 0, 6);
    Run(ID_BILINGUAL);
    Select(1, 0, 6);
    std::vector<std::string> entries = MenuNow();
    for (int i : {0, 1, 2, 4, 5, 6, 14})
        EXPECT_EQ(entries[i].substr(entries[i].size() - 2), " +") << entries[i];
    EXPECT_EQ(entries[8], "双语对照 +*");
    EXPECT_EQ(entries[10], "隐藏译文 +");

    // Thirty characters may be translated automatically, not thirty-one.
    m_frame->NotesPane()->InitialiseTranslationFromXML(std::string(30, 'x'));
    EXPECT_EQ(MenuNow()[13], "自动翻译 +");
    m_frame->NotesPane()->InitialiseTranslationFromXML("这是" + std::string(29, 'x'));
    EXPECT_EQ(MenuNow()[13], "自动翻译 -");

    // Spaces count as a selection for the menu, but copy as an empty text.
    Eval("var t = document.querySelectorAll('#Run > li > a')[0].firstChild;"
         "t.data = 'First\\u3000\\u3000line'; var r = document.createRange(); r.setStart(t, 5);"
         "r.setEnd(t, 7); getSelection().removeAllRanges(); getSelection().addRange(r); 0");
    EXPECT_EQ(MenuNow()[14], "设置生词 +");
    SetClipboardText("before");
    Run(ID_COPY);
    EXPECT_EQ(ClipboardText(), "");
}

TEST_F(StudyToolsTest, CopyingAfterHidingAndShowingLeavesTheButtonCaptionsOut)
{
    StartWith({"One"});
    Open("One");
    Run(ID_HIDE_SENTENCES);
    Run(ID_HIDE_SENTENCES);
    Eval("var items = document.querySelectorAll('#Run > li'), r = document.createRange();"
         "r.setStartBefore(items[1].firstChild); r.setEndAfter(items[2].children[1]);"
         "getSelection().removeAllRanges(); getSelection().addRange(r); 0");
    SetClipboardText("before");
    Run(ID_COPY);
    EXPECT_EQ(ClipboardText(), "Second line.\nThird line.");

    // Nothing selected: the clipboard is emptied, also through Ctrl+C on the page.
    Eval("getSelection().removeAllRanges(); 0");
    SetClipboardText("before");
    m_frame->View()->WebView()->SetFocus();
    PumpFor(50);
    wxUIActionSimulator keys;
    keys.Char('C', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([] { return ClipboardText().empty(); }, 3000));

    // In a notes editor, Ctrl+C copies the editor's selection instead.
    Select(0, 0, 5);
    COutputList* editor = m_frame->NotesPane()->TranslationEditor();
    editor->ChangeValue("pear");
    editor->SetFocus();
    editor->SetSelection(0, 4);
    PumpFor(50);
    keys.Char('C', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([] { return ClipboardText() == "pear"; }, 3000));
    keys.Char(WXK_INSERT, wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([] { return ClipboardText() == "First"; }, 3000));
}

namespace
{
/// Visible popup menus of this process's GTK windows.
int ShownPopupMenus()
{
    int count = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
    {
        GtkWindow* window = GTK_WINDOW(w->data);
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        if (gtk_widget_get_visible(GTK_WIDGET(window)) && child && GTK_IS_MENU(child))
            ++count;
    }
    g_list_free(windows);
    return count;
}
} // namespace

TEST_F(StudyToolsTest, ARightClickOnThePageShowsTheViewsMenuNotTheBrowsersAndItsEntriesRun)
{
    StartWith({"One"});
    Open("One");
    CVocarellView* view = m_frame->View();
    Select(1, 0, 6);
    // Where the selected word is on the screen.
    const wxPoint word(
        std::stoi(Eval("var r = getSelection().getRangeAt(0).getBoundingClientRect();"
                       "String(Math.round(r.left + r.width / 2))")),
        std::stoi(Eval("var r = getSelection().getRangeAt(0).getBoundingClientRect();"
                       "String(Math.round(r.top + r.height / 2))")));

    std::vector<std::string> shown;
    int popups = 0;
    view->Bind(wxEVT_MENU_OPEN,
               [&](wxMenuEvent& event)
               {
                   if (event.GetMenu() && shown.empty())
                   {
                       shown = Entries(*event.GetMenu());
                       // Once it is on the screen, the learner chooses "设置生词", the
                       // last enabled entry before "听写", "学习记录", the five
                       // shadowing entries, the two card entries and "查词典", with the
                       // keys.
                       view->CallAfter(
                           [&]
                           {
                               popups = ShownPopupMenus();
                               wxUIActionSimulator keys;
                               for (int k = 0; k < 11; ++k)
                                   keys.Char(WXK_UP);
                               keys.Char(WXK_RETURN);
                           });
                   }
                   event.Skip();
               });

    wxUIActionSimulator mouse;
    mouse.MouseMove(view->WebView()->ClientToScreen(word));
    PumpFor(50);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }, 5000)) << "no menu opened";
    ASSERT_EQ(shown.size(), 33u);
    EXPECT_EQ(shown[0], "有道词典 +");
    EXPECT_EQ(shown[12], "复制(&C)\tCtrl+C +");
    EXPECT_EQ(shown[14], "设置生词 +");
    EXPECT_TRUE(PumpUntil([&] { return popups > 0 && ShownPopupMenus() == 0; }, 3000));
    EXPECT_EQ(popups, 1) << "another menu was shown beside the view's";
    // The right click left the selection as it was, and the entry chosen marked it.
    EXPECT_TRUE(PumpUntil([&] { return m_frame->NotesPane()->NewWordsText() == "Second"; }, 3000))
        << m_frame->NotesPane()->NewWordsText();
    EXPECT_EQ(Coloured(), "Second");
}

TEST_F(StudyToolsTest, TogglesKeepTheSentenceThePauseAndThePlace)
{
    // Forty sentences a second apart over the sample's recording, each with its translation.
    const std::string course = MakeTempDir("vocarell-place") + "/Course";
    fs::create_directories(course);
    std::string lyric = "[ti:Long]\r\n";
    std::string translation;
    for (int second = 1; second <= 40; ++second)
    {
        lyric += "[00:" + std::string(second < 10 ? "0" : "") + std::to_string(second) +
                 ".00]Sentence " + std::to_string(second) + ".\r\n";
        translation += "Satz " + std::to_string(second) + "\r\n";
    }
    WriteFile(course + "/Long.lrc", lyric);
    fs::copy_file(ReadSampleLesson().mp3Path, course + "/Long.mp3");
    WriteTextRecordFile(course + "/Long.run",
                        "<Data><Translation>" + translation + "</Translation></Data>");
    StartProgram();
    m_frame->Settings().Change([](CUserSettings& s) { s.repeatCound = 1000; });
    m_frame->Library().AddLessonFolder(course, "", "");
    Open("Long");

    CVocarellView& view = *m_frame->View();
    CClickToReadEngine& engine = view.Engine();
    const auto current = [&] { return engine.CurrentSentence()->m_startText; };
    const auto top = [&](int second)
    {
        return std::stod(Eval("String(document.getElementById('Run" + std::to_string(second) +
                              "').parentNode.getBoundingClientRect().top)"));
    };
    const auto inSight = [&](int second)
    {
        return Eval("var r = document.getElementById('Run" + std::to_string(second) +
                    "').parentNode.getBoundingClientRect(); String(r.top >= 0 && r.bottom <= "
                    "window.innerHeight)") == "true";
    };
    const auto bilingualButton = [&]
    {
        const wxRect rect = m_frame->ToolBar()->GetToolRect(ID_BILINGUAL_BUTTON);
        wxUIActionSimulator mouse;
        mouse.MouseMove(
            m_frame->ToolBar()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2));
        mouse.MouseClick();
    };
    const auto hasTranslation = [&](int second)
    {
        return Eval("String(!!document.getElementById('Run" + std::to_string(second) +
                    "Translation'))") == "true";
    };

    // Reading sentence 25, halfway down the page.
    engine.SetPlayPosition("25");
    ASSERT_TRUE(PumpUntil([&] { return view.Player().PlayState() == IPlayer::kPlaying; }));
    ASSERT_GT(std::stoi(Eval("String(window.pageYOffset)")), 0);
    ASSERT_TRUE(inSight(25));
    const double place = top(25);

    bilingualButton();
    ASSERT_TRUE(PumpUntil([&] { return hasTranslation(25); }));
    EXPECT_EQ(current(), "25");
    EXPECT_EQ(view.Player().PlayState(), IPlayer::kPlaying);
    EXPECT_LE(std::abs(top(25) - place), 1.0);

    Run(ID_HIDE_SENTENCES);
    EXPECT_EQ(current(), "25");
    EXPECT_LE(std::abs(top(25) - place), 1.0);
    Run(ID_HIDE_TRANSLATIONS);
    Run(ID_HIDE_SENTENCES);
    Run(ID_HIDE_TRANSLATIONS);
    EXPECT_LE(std::abs(top(25) - place), 1.0);
    EXPECT_EQ(Eval("String(Array.prototype.filter.call(document.querySelectorAll('#Run li > "
                   "button'), function (b) { return getComputedStyle(b).display !== 'none'; })"
                   ".length)"),
              "0");
    EXPECT_EQ(view.Player().PlayState(), IPlayer::kPlaying);

    // Paused, it stays paused.
    engine.StopPlay();
    ASSERT_EQ(view.Player().PlayState(), IPlayer::kPaused);
    bilingualButton();
    ASSERT_TRUE(PumpUntil([&] { return !hasTranslation(25); }));
    Run(ID_HIDE_SENTENCES);
    EXPECT_EQ(current(), "25");
    EXPECT_EQ(view.Player().PlayState(), IPlayer::kPaused);
    EXPECT_TRUE(inSight(25));
}
