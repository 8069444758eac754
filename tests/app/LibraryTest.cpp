/*
 * Drives the lesson library through a running main frame: importing and removing folders,
 * tooltips, mouse and keys, and opening lessons from the tree. Each test starts from an empty
 * library, builds course folders in a temporary directory and hands them over through a replaced
 * folder chooser. Selecting a lesson in the tree opens it, and the tests then compare the title,
 * page, notes and data files. Message boxes are collected in a list that has to be cleared before
 * the step under test, and the answer set for them stays in force until it is changed. Input and
 * playback finish in the event loop, so it is pumped before results are read.
 */
#include "CFileView.h"
#include "CFileViewToolBar.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class LibraryTest : public FrameFixture
{
protected:
    /// Starts with an empty library (the import it then asks for is cancelled).
    CMainFrame* OpenLibrary()
    {
        // The configuration has to be on disk before the frame opens, since the frame takes its
        // folders from it at the start. VOCARELL_APP_DIR must already be set.
        WriteTextRecordFile(std::string(std::getenv("VOCARELL_APP_DIR")) + "/Config.dt",
                            "<Config><UserSet/><FolderPaths/></Config>");
        CMainFrame* frame = OpenFrame();
        // Lessons are rendered in the page, so no test goes on before it has loaded. The extra
        // pumping lets the start-up import request come and go, so that clearing the messages also
        // removes what it showed.
        EXPECT_TRUE(PumpUntil([&] { return frame->View()->Bridge().IsPageLoaded(); }));
        PumpFor(200);
        ClearMessages();
        return frame;
    }

    /// Imports `path` as the folder browser would hand it over.
    void Import(const std::string& path)
    {
        // The path is captured by value because the chooser stays installed after this method
        // returns. An empty path acts as a cancelled browser.
        m_frame->Library().chooseFolder = [path](const std::string&) { return path; };
        m_frame->Library().ImportFolder();
    }

    CViewTree* Tree() { return m_frame->LibraryPane()->Tree(); }

    std::vector<std::string> Children(const wxTreeItemId& parent)
    {
        // Collects direct children only, in the order the tree shows them, so the result can be
        // compared with an expected list including its sorting.
        std::vector<std::string> texts;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = Tree()->GetFirstChild(parent, cookie); item.IsOk();
             item = Tree()->GetNextChild(parent, cookie))
            texts.push_back(Tree()->GetItemText(item).utf8_string());
        return texts;
    }

    wxTreeItemId Find(const wxTreeItemId& parent, const std::string& text)
    {
        return FindItem(parent, text);
    }

    std::vector<std::string> MessageTexts()
    {
        std::vector<std::string> texts;
        for (const ShownMessage& message : ShownMessages())
            texts.push_back(message.text);
        return texts;
    }
};
} // namespace

TEST_F(LibraryTest, ImportedFoldersAreCheckedInOrderAndListTheirLessons)
{
    // The cases below share one library and build on each other; only the messages are cleared
    // between them.
    OpenLibrary();
    const std::string root = MakeTempDir("vocarell-import");
    const std::string course = MakeLessonFolder(
        root + "/one", "Course #1 50%", {"b", "Unit 1. Lesson 2", "A ?^ \"quoted\""}, false);
    // The same folder name at another path, to show that the name alone decides about a duplicate.
    const std::string sameName = MakeLessonFolder(root + "/two", "Course #1 50%", {"x"}, false);
    const std::string onlyDirectory = root + "/Only directory";
    // The only entry with the .lrc ending is a directory. It is enough for the folder to be
    // accepted, but gives no lesson, so the folder is listed with no children.
    fs::create_directories(onlyDirectory + "/fake.lrc");
    const std::string noLyrics = root + "/No lyrics";
    fs::create_directories(noLyrics);
    WriteFile(noLyrics + "/a.mp3", "x");

    struct Case
    {
        std::string path;
        std::string message; // empty: added without a message
    };
    // The order matters: the first entry must be in the library before the second and third can be
    // refused as duplicates.
    const Case cases[] = {
        {course, ""},
        {course, "不能导入相同名称的文件夹，请将文件夹重命名后再导入!"},
        {sameName, "不能导入相同名称的文件夹，请将文件夹重命名后再导入!"},
        {onlyDirectory, ""},
        {noLyrics, "此文件夹不包含lrc文件!"},
        {root + "/Gone", "上次导入的\"Gone\"文件夹已被用户删除、移动位置或重命名!"},
        {"", ""}, // the browser was cancelled
    };
    for (const Case& c : cases)
    {
        ClearMessages();
        Import(c.path);
        if (c.message.empty())
        {
            EXPECT_TRUE(ShownMessages().empty()) << c.path;
            continue;
        }
        // Stops the test here if there is no message, because the next lines index the list.
        ASSERT_EQ(ShownMessages().size(), 1u) << c.path;
        EXPECT_EQ(ShownMessages()[0].text, c.message);
        EXPECT_EQ(ShownMessages()[0].caption, "提示");
        // The style is a set of flags, so only the icon's bit is tested.
        EXPECT_TRUE(ShownMessages()[0].style & wxICON_INFORMATION);
    }

    const wxTreeItemId root_ = Tree()->GetRootItem();
    // Of the seven imports only the first and fourth were accepted; the refused and cancelled ones
    // left nothing in the tree.
    EXPECT_EQ(Children(root_), (std::vector<std::string>{"Course #1 50%", "Only directory"}));
    const wxTreeItemId folder = Find(root_, "Course #1 50%");
    EXPECT_TRUE(Tree()->IsBold(folder));
    EXPECT_EQ(Tree()->GetItemImage(folder), CViewTree::IMAGE_FOLDER);
    // The order ignores case: by plain byte values "Unit 1. Lesson 2" would come before "b". The
    // dot inside that name also survives, so only the file's own extension is cut off.
    EXPECT_EQ(Children(folder),
              (std::vector<std::string>{"A ?^ \"quoted\"", "b", "Unit 1. Lesson 2"}));
    EXPECT_EQ(Tree()->GetItemImage(Find(folder, "b")), CViewTree::IMAGE_LESSON);
    EXPECT_FALSE(Tree()->IsBold(Find(folder, "b")));
    EXPECT_TRUE(Children(Find(root_, "Only directory")).empty());
    // An imported folder opens at its first lesson; one without lessons leaves it open.
    EXPECT_TRUE(Tree()->IsExpanded(folder));
    // The first lesson is the first in the tree's order, not "b", which was passed first when the
    // folder was made.
    EXPECT_EQ(m_frame->Lesson().DataPath(), course + "/A ?^ \"quoted\".run");
    EXPECT_EQ(m_frame->Library().FolderMap().size(), 2u);
    // The map is keyed by the tree item's id and holds the full path, which the tree text alone
    // does not give.
    EXPECT_EQ(m_frame->Library().FolderMap().at(folder.GetID()), course);
}

TEST_F(LibraryTest, TheFolderBrowserStartsBesideTheLastFolderOrAtHome)
{
    OpenLibrary();
    std::vector<std::string> starts;
    // Imports with a chooser that notes the directory it is asked to start in before it answers.
    const auto importFrom = [&](const std::string& path)
    {
        // starts is shared by reference to gather all calls, while path is copied because the
        // chooser outlives this call.
        m_frame->Library().chooseFolder = [&starts, path](const std::string& start)
        {
            starts.push_back(start);
            return path;
        };
        m_frame->Library().ImportFolder();
    };
    const std::string root = MakeTempDir("vocarell-browse");
    const std::string first = MakeLessonFolder(root + "/Courses", "First", {"a"}, false);
    const std::string second = MakeLessonFolder(root + "/Elsewhere/Deep", "Second", {"b"}, false);
    importFrom(first);
    importFrom(second);
    importFrom("");
    // This removes the last imported folder together with the directory it stood in, so there is
    // no place left to start beside.
    fs::remove_all(root + "/Elsewhere");
    importFrom("");
    const std::string home = wxGetHomeDir().utf8_string();
    // The first import has no predecessor and starts at home. The second starts in the parent of
    // First and the third in the parent of Second. The third was cancelled, so Second is still the
    // last folder for the fourth, but its parent is gone and home is used again.
    EXPECT_EQ(starts,
              (std::vector<std::string>{home, root + "/Courses", root + "/Elsewhere/Deep", home}));
}

TEST_F(LibraryTest, TheContextMenuRemovesFoldersAndShowsTheirPath)
{
    OpenLibrary();
    const std::string root = MakeTempDir("vocarell-remove");
    const std::string course = MakeLessonFolder(root, "Course", {"One", "Two"}, false);
    CFileView* pane = m_frame->LibraryPane();
    // A new menu is built for every question, so the answer reflects the selection at that moment.
    auto enabled = [&](int command)
    { return pane->CreateContextMenu()->IsEnabled(CCommandTable::MenuId(command)); };
    // Checks the menu and the toolbar together, as both offer Properties. An invalid item leaves
    // the selection as it is, which allows the state before any import to be checked.
    const auto expectStates = [&](const wxTreeItemId& item, bool remove, bool properties)
    {
        if (item.IsOk())
            Tree()->SelectItem(item);
        // Toolbar buttons are enabled and disabled during idle processing, so without this the
        // button would still show the state for the previous selection.
        wxTheApp->ProcessIdle();
        EXPECT_EQ(pane->ToolBar()->GetToolEnabled(ID_PROPERTIES), properties);
        EXPECT_TRUE(enabled(ID_LIBRARY_IMPORT));
        EXPECT_EQ(enabled(ID_REMOVE), remove);
        EXPECT_EQ(enabled(ID_PROPERTIES), properties);
    };
    // Nothing is selected before the first import; the import opens its first lesson.
    expectStates(wxTreeItemId(), false, false);
    Import(course);
    const wxTreeItemId folder = Find(Tree()->GetRootItem(), "Course");
    const wxTreeItemId lesson = Find(folder, "Two");
    // Properties works for both kinds of item, but Remove is only for folders.
    expectStates(lesson, false, true);
    expectStates(folder, true, true);
    // Released from its owner so that one menu serves all the label checks; it is deleted by hand
    // after them.
    wxMenu* menu = pane->CreateContextMenu().release();
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel().utf8_string(), "导入(&O)");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabel().utf8_string(), "移除(&R)");
    EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(3)->GetItemLabel().utf8_string(), "属性(&P)...");
    delete menu;

    // Properties on a lesson names its folder.
    Tree()->SelectItem(lesson);
    // Lets anything still queued by the selection run before the list is cleared, so the single
    // message below can only come from Properties.
    PumpFor(100);
    ClearMessages();
    m_frame->Commands().Execute(ID_PROPERTIES);
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].text, course);
    EXPECT_EQ(ShownMessages()[0].caption, "文件路径");
    EXPECT_TRUE(ShownMessages()[0].style & wxICON_INFORMATION);

    // Remove on a lesson does nothing; on the folder it asks first.
    ClearMessages();
    m_frame->Commands().Execute(ID_REMOVE);
    EXPECT_TRUE(ShownMessages().empty());
    Tree()->SelectItem(folder);
    // The refusal comes first: the question is shown, but both the tree and the folder map must
    // keep the folder.
    SetMessageAnswer(wxNO);
    m_frame->Commands().Execute(ID_REMOVE);
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].text, "目录将被移除，是否继续?");
    EXPECT_TRUE(ShownMessages()[0].style & wxICON_QUESTION);
    EXPECT_EQ(Children(Tree()->GetRootItem()).size(), 1u);
    EXPECT_EQ(m_frame->Library().FolderMap().size(), 1u);

    SetMessageAnswer(wxYES);
    m_frame->Commands().Execute(ID_REMOVE);
    // The answer stays in force, so it is set back for the boxes that may follow.
    SetMessageAnswer(wxOK);
    EXPECT_TRUE(Children(Tree()->GetRootItem()).empty());
    EXPECT_TRUE(m_frame->Library().FolderMap().empty());
    // Removing takes the folder out of the library only; the learner's files stay on disk.
    EXPECT_TRUE(fs::exists(course + "/One.lrc"));

    // The folder can come back under its name.
    Import(course);
    // The import would have been refused as a duplicate if the removal had left the name behind.
    EXPECT_EQ(Children(Tree()->GetRootItem()), std::vector<std::string>{"Course"});
}

TEST_F(LibraryTest, ALessonNameTooLongForThePaneShowsWholeInATooltip)
{
    OpenLibrary();
    const std::string longName =
        "Unit 12 Lesson 3 A very long lesson name that no library pane is wide enough for";
    Import(MakeLessonFolder(MakeTempDir("vocarell-tip"), "Course", {longName, "Short"}, false));
    const wxTreeItemId folder = Find(Tree()->GetRootItem(), "Course");
    PumpFor(200);
    wxUIActionSimulator mouse;
    // The tip as the desktop shows it when the pointer rests on the lesson's name.
    const auto tipOver = [&](const std::string& name)
    {
        wxRect rect;
        // The last argument asks for the rectangle of the text alone, so the pointer lands on the
        // name and not on the icon or the indentation.
        EXPECT_TRUE(Tree()->GetBoundingRect(Find(folder, name), rect, true));
        // Two moves, so that after the pointer has reached the name there is also a motion within
        // it.
        for (int x : {10, 12})
        {
            mouse.MouseMove(
                Tree()->ClientToScreen(rect.GetPosition() + wxPoint(x, rect.height / 2)));
            PumpFor(150);
        }
        // Waits up to 1500 ms for a tip window. For a name that fits, the whole time has to pass
        // before its absence is accepted.
        const bool shown = PumpUntil(
            [&]
            {
                bool visible = false;
                // GTK shows tips in a top-level window of its own type, so looking for that type
                // tells whether a tip is really on the screen. The returned list has to be freed,
                // but not the widgets in it.
                GList* windows = gtk_window_list_toplevels();
                for (GList* item = windows; item; item = item->next)
                    visible = visible ||
                              (gtk_widget_get_visible(GTK_WIDGET(item->data)) &&
                               std::string(G_OBJECT_TYPE_NAME(item->data)) == "GtkTooltipWindow");
                g_list_free(windows);
                return visible;
            },
            1500);
        // Empty text stands for no tip: either no window appeared or the tree has no tooltip set.
        return shown && Tree()->GetToolTip() ? Tree()->GetToolTipText().utf8_string()
                                             : std::string();
    };
    EXPECT_EQ(tipOver(longName), longName);
    // Checked after the long name, so it also shows that the earlier tip does not linger over a
    // name that fits.
    EXPECT_EQ(tipOver("Short"), "");
}

TEST_F(LibraryTest, ARightClickOnALessonOpensItAndOnEmptySpaceKeepsTheSelection)
{
    OpenLibrary();
    const std::string root = MakeTempDir("vocarell-click");
    Import(MakeLessonFolder(root, "Course", {"One", "Two"}, true));
    const wxTreeItemId folder = Find(Tree()->GetRootItem(), "Course");
    // A row has a rectangle to click on only while its folder is expanded.
    Tree()->Expand(folder);
    PumpFor(200);

    int menus = 0;
    // Counting takes the place of a real popup, which would hold the mouse and keyboard until it
    // is closed.
    m_frame->LibraryPane()->popupMenu = [&](wxMenu&, const wxPoint&) { ++menus; };
    wxRect rect;
    ASSERT_TRUE(Tree()->GetBoundingRect(Find(folder, "Two"), rect, true));
    wxUIActionSimulator mouse;
    mouse.MouseMove(Tree()->ClientToScreen(rect.GetPosition() + wxPoint(5, rect.height / 2)));
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    // The import opened "One", so this title can come only from the right click.
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetTitle() == "Two"; }));
    EXPECT_EQ(Tree()->GetFocusedItem(), Find(folder, "Two"));
    EXPECT_TRUE(PumpUntil([&] { return menus == 1; }));

    const wxSize size = Tree()->GetClientSize();
    // Five pixels above the bottom edge lies below the three rows of this small tree.
    mouse.MouseMove(Tree()->ClientToScreen(wxPoint(size.x / 2, size.y - 5)));
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return menus == 2; }));
    // Gives a wrongly changed selection time to arrive before the focus is compared.
    PumpFor(100);
    EXPECT_EQ(Tree()->GetFocusedItem(), Find(folder, "Two"));
}

TEST_F(LibraryTest, OpeningALessonRendersPlaysAndStoresItsNotesOnLeaving)
{
    CMainFrame* frame = OpenLibrary();
    CVocarellView& view = *frame->View();
    const std::string root = MakeTempDir("vocarell-open");
    // The characters have a special meaning in addresses or escapes, so the name shows whether
    // paths and lesson keys pass through the page unchanged.
    const std::string title = "What? #1 50%^";
    const std::string course = MakeLessonFolder(root, "Course ?", {title, "Zed"}, true);
    // Written before the import, so the lesson already has its notes when it is first opened.
    WriteTextRecordFile(course + "/Zed.run",
                        "<Data><Translation>第一句\r\n第二句</Translation><Runs/>"
                        "<NewWords>line\r\nticket</NewWords></Data>");
    Import(course);
    const wxTreeItemId folder = Find(Tree()->GetRootItem(), "Course ?");
    const wxTreeItemId first = Find(folder, title);
    const wxTreeItemId zed = Find(folder, "Zed");

    Tree()->SelectItem(zed);
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Zed");
    EXPECT_EQ(view.Sentences().Count(), 4u);
    EXPECT_EQ(view.CallScript("String(document.getElementsByTagName('li').length)", "", "eval"),
              "4");
    // The stored lines have no numbers and get them on display: "第一句" becomes "1.第一句". The line
    // break stays CR LF here, while the new words below come back with a plain line feed.
    EXPECT_EQ(frame->NotesPane()->TranslationText(), "1.第一句\r\n2.第二句\r\n");
    EXPECT_EQ(frame->NotesPane()->NewWordsText(), "line\nticket");
    EXPECT_EQ(frame->Lesson().DataPath(), course + "/Zed.run");
    // Auto-play is on: the first sentence is current and sounding.
    CRun* current = view.Engine().CurrentSentence();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->m_number, 1);
    // A position past the sentence's start shows that the sound is advancing and was not just
    // placed there.
    EXPECT_TRUE(
        PumpUntil([&] { return view.Player().CurrentPosition() > current->m_start + 0.2; }));
    EXPECT_EQ(view.Engine().LessonKey(), "Course ?/Zed");

    // A note on the lesson whose title holds "?": stored when the learner leaves it and
    // back when it is opened again.
    Tree()->SelectItem(first);
    EXPECT_EQ(frame->GetTitle().utf8_string(), title);
    ASSERT_NE(view.Engine().CurrentSentence(), nullptr);
    // As the learner's typing does, the note reaches the editor as a change.
    frame->NotesPane()->AnnotationEditor()->SetValue("note on ? and ^ and %");
    // Selecting another lesson is what stores the note; the next line looks for the file it
    // leaves.
    Tree()->SelectItem(zed);
    EXPECT_TRUE(fs::exists(course + "/" + title + ".run"));
    Tree()->SelectItem(first);
    // Looks the sentence up anew by its start time, since the table was refilled when the lesson
    // was opened again.
    CRun* reopened = view.Sentences().FindSentence(view.Engine().CurrentSentence()->m_startText);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_annotation, "note on ? and ^ and %");
    EXPECT_TRUE(ShownMessages().empty());

    // A lesson whose LRC has gone reports it and leaves the open lesson as it was.
    fs::remove(course + "/Zed.lrc");
    Tree()->SelectItem(zed);
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_NE(ShownMessages()[0].text.find("Zed.lrc"), std::string::npos);
    // The title, the data path and the sentences are checked together, because a half-finished
    // change of lesson would leave them disagreeing.
    EXPECT_EQ(frame->GetTitle().utf8_string(), title);
    EXPECT_EQ(frame->Lesson().DataPath(), course + "/" + title + ".run");
    EXPECT_EQ(view.Sentences().Count(), 4u);
}

TEST_F(LibraryTest, PageDownStopsAtTheLastLessonAndALessonWithoutRecordingSaysSo)
{
    CMainFrame* frame = OpenLibrary();
    const std::string root = MakeTempDir("vocarell-keys");
    Import(MakeLessonFolder(root, "Course", {"One", "Two"}, false));
    const wxTreeItemId folder = Find(Tree()->GetRootItem(), "Course");
    Tree()->SelectItem(Find(folder, "One"));
    // The folder was made without recordings, and the status bar names the file that is absent.
    EXPECT_NE(frame->GetStatusBar()->GetStatusText().utf8_string().find("One.mp3"),
              std::string::npos);

    // Simulated keys go to the focused window, and it is the page that has to pass Page Down on to
    // the library.
    frame->View()->WebView()->SetFocus();
    PumpFor(100);
    wxUIActionSimulator keys;
    keys.Char(WXK_PAGEDOWN);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetTitle() == "Two"; }));
    keys.Char(WXK_PAGEDOWN);
    // Nothing should happen at the last lesson, so there is no condition to wait for and a fixed
    // time has to pass instead.
    PumpFor(300);
    EXPECT_EQ(frame->GetTitle(), "Two");
    EXPECT_EQ(Tree()->GetFocusedItem(), Find(folder, "Two"));

    // Removing the folder of the open lesson leaves the lesson open, with nowhere to go.
    Tree()->SelectItem(folder);
    SetMessageAnswer(wxYES);
    frame->Commands().Execute(ID_REMOVE);
    SetMessageAnswer(wxOK);
    // The tree no longer has the lesson, but its title and four sentences stay. Page Up then finds
    // no neighbour and must change nothing.
    EXPECT_EQ(frame->GetTitle(), "Two");
    EXPECT_EQ(frame->View()->Sentences().Count(), 4u);
    frame->View()->WebView()->SetFocus();
    keys.Char(WXK_PAGEUP);
    PumpFor(300);
    EXPECT_EQ(frame->GetTitle(), "Two");
}

TEST_F(LibraryTest, BilingualDisplayAsksForATranslationOnlyWhenToldTo)
{
    CMainFrame* frame = OpenLibrary();
    CVocarellView& view = *frame->View();
    const std::string course = MakeLessonFolder(MakeTempDir("vocarell-bilingual"), "Course",
                                                {"Bare", "Translated"}, false);
    // Four lines for the four sentences of the script, so every sentence gets a translation line.
    WriteTextRecordFile(course + "/Translated.run",
                        "<Data><Translation>一\r\n二\r\n三\r\n四</Translation></Data>");
    Import(course);
    const wxTreeItemId folder = Find(Tree()->GetRootItem(), "Course");
    frame->Settings().Change([](CUserSettings& s) { s.comparison = true; });
    // Counts the page's translation links by the end of their id, which each sentence with a
    // translation line adds once.
    auto translationLines = [&]
    {
        return view.CallScript("String(document.querySelectorAll('a[id$=Translation]').length)", "",
                               "eval");
    };

    Tree()->SelectItem(Find(folder, "Bare"));
    EXPECT_TRUE(ShownMessages().empty());
    // The argument makes this opening ask for a translation; the plain selection above opened the
    // same lesson without a word.
    frame->OpenSelectedLesson(true);
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].text, "要在“全课译文”文本框加入内容后才能启用双语对照!");
    EXPECT_EQ(ShownMessages()[0].caption, "提示");
    // The message does not stop the opening: the sentences are shown, just without translation
    // lines.
    EXPECT_EQ(view.CallScript("String(document.getElementsByTagName('li').length)", "", "eval"),
              "4");
    EXPECT_EQ(translationLines(), "0");
    // The setting stays on, which is why the next lesson shows its translation without being asked
    // again.
    EXPECT_TRUE(frame->Settings().Values().comparison);

    ClearMessages();
    Tree()->SelectItem(Find(folder, "Translated"));
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(translationLines(), "4");
}
