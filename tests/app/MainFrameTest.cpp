/*
 * Drives a CMainFrame through the fixture and checks its toolbar, docked panes, stored layout and
 * looks. Commands reach the program as wx events handed straight to the toolbar or the frame, and
 * the results are read back from the status bar, the wxAuiManager and the global wxConfigBase.
 * That configuration is the state shared between a run of the frame and the next, so a test that
 * seeds a look writes it before StartProgram, and the restart test closes the frame before
 * starting again. Looks are then changed on the live frame with ApplyLook or a menu event.
 */
#include "CFileView.h"
#include "CFileViewToolBar.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CStatusBarEX.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "DialogSetData.h"
#include "FrameFixture.h"
#include "WxTest.h"

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/slider.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

using MainFrameTest = FrameFixture;

TEST_F(MainFrameTest, ToolbarHasTheTwelveButtonsInOrderWithIconsAndPrompts)
{
    CMainFrame* frame = StartProgram();
    wxAuiToolBar* toolBar = frame->ToolBar();
    // The literals are narrow UTF-8 strings, so each wx string is converted with utf8_string
    // before it is compared with them.
    struct Expected
    {
        int id;
        const char* label;
        const char* prompt;
    };
    const Expected expected[] = {
        {32783, "导入", "导入MP3"},
        {32789, "设置", "设置用户惯用数据"},
        {32791, "双语", "打开或关闭双语对照"},
        {32880, "听写", "打开或关闭听写：遮住原文，输入听到的句子"},
        {32882, "跟读", "打开或关闭跟读：每遍之后的间隔里自动录下你的跟读"},
        {32883, "录音", "录下你读这一句（再按一次停止）"},
        {32799, "查找", "在所有课文中查找相同的单词或语句"},
        {32852, "同步", "手动调整声音与每行语句同步"},
        {32881, "学习记录", "查看练习记录和进步图表"},
        {32888, "卡片", "查看加入的卡片，导出到 Anki"},
        {57670, "帮助", "查看帮助"},
        {32834, "关于", "联系我们"},
    };
    // The loop below uses table positions as toolbar positions, so a different count ends the test
    // here.
    ASSERT_EQ(toolBar->GetToolCount(), static_cast<int>(std::size(expected)));
    EXPECT_EQ(toolBar->GetLabel().utf8_string(), "标准");
    EXPECT_EQ(frame->GetMenuBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).utf8_string(), "就绪");

    for (size_t i = 0; i < std::size(expected); ++i)
    {
        // Looking the item up by position, not by id, makes the test fail when two buttons change
        // places.
        wxAuiToolBarItem* item = toolBar->FindToolByIndex(static_cast<int>(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetId(), expected[i].id);
        EXPECT_EQ(item->GetLabel().utf8_string(), expected[i].label);
        EXPECT_TRUE(item->GetBitmapBundle().IsOk()) << expected[i].label;

        // Resting the pointer on the button shows its prompt in the message pane.
        const wxRect rect = toolBar->GetToolRect(expected[i].id);
        wxMouseEvent motion(wxEVT_MOTION);
        // GetToolRect and the mouse event both use the toolbar's own coordinates, so the centre of
        // the button needs no conversion.
        motion.SetPosition(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        motion.SetEventObject(toolBar);
        // ProcessWindowEvent runs the handlers before it returns, so the status text can be read
        // on the next line without pumping events.
        toolBar->ProcessWindowEvent(motion);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).utf8_string(), expected[i].prompt);
    }
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(toolBar);
    toolBar->ProcessWindowEvent(leave);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).utf8_string(), "就绪");
}

TEST_F(MainFrameTest, ToolbarCommandsRunFromTheTableAndUnbuiltOnesAreDisabled)
{
    // Once the page has loaded, so that the tip it shows then is not among the dialogs.
    CMainFrame* frame = StartProgram();
    wxAuiToolBar* toolBar = frame->ToolBar();
    std::vector<int> reachedApp;
    // Command events climb from the toolbar through its parents to the application until a handler
    // consumes them, so this list collects just the commands that nothing below the application
    // took.
    auto recordApp = [&](wxCommandEvent& event) { reachedApp.push_back(event.GetId()); };
    wxTheApp->Bind(wxEVT_MENU, recordApp);
    // Starting the program may already have counted prompts, so the check below is on the
    // difference.
    const int promptsBefore = m_folderPrompts;
    ClearMessages();

    for (int id : {32783, 32789, 32791, 32799, 32852, 57670, 32834})
    {
        // wxEVT_TOOL and wxEVT_MENU are the same event type in wxWidgets, which is why the
        // recorder bound to wxEVT_MENU sees these events.
        wxCommandEvent command(wxEVT_TOOL, id);
        command.SetEventObject(toolBar);
        toolBar->ProcessWindowEvent(command);
    }
    PumpFor(50);
    // Unbind recognises a functor by its address, so the same named lambda has to go to both
    // calls. If it stayed bound, it would write to reachedApp after the test had returned.
    wxTheApp->Unbind(wxEVT_MENU, recordApp);

    // Import asks for a folder, settings and help show their dialogs; the commands that
    // are not built do nothing; About goes on to the application.
    EXPECT_EQ(m_folderPrompts, promptsBefore + 1);
    ASSERT_NE(SettingsDialogInstance(), nullptr);
    EXPECT_TRUE(SettingsDialogInstance()->IsShown());
    // A wrong count must stop the test, because the next line indexes the first entry.
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].caption, "帮助");
    EXPECT_EQ(reachedApp, (std::vector<int>{32834}));

    toolBar->UpdateWindowUI(wxUPDATE_UI_RECURSE | wxUPDATE_UI_FROMIDLE);
    PumpFor(50);
    for (int id : {32783, 32789, 32791, 32799, 32852, 57670, 32834})
        EXPECT_TRUE(toolBar->GetToolEnabled(id)) << id;
}

TEST_F(MainFrameTest, PanesAreDockedLeftAndBottomAndTheTreeIsReady)
{
    // What the frame holds before the page has loaded and reported the configuration (on a
    // fast machine the page is there by the time the frame has been shown).
    CMainFrame* frame = CreateFrame();
    EXPECT_TRUE(frame->Library().FolderMap().empty());
    EXPECT_FALSE(frame->Library().PreselectFolderItem().IsOk());
    EXPECT_TRUE(frame->Lesson().DataPath().empty());
    // The volume slider is left at 0 until the configuration is reported.
    EXPECT_EQ(frame->StatusBarEX()->VolumeSlider()->GetValue(), 0);
    ShowFrame();
    wxAuiManager& manager = frame->DockManager();
    const wxAuiPaneInfo& library = manager.GetPane(CMainFrame::kLibraryPane);
    const wxAuiPaneInfo& notes = manager.GetPane(CMainFrame::kNotesPane);
    ASSERT_TRUE(library.IsOk());
    ASSERT_TRUE(notes.IsOk());
    EXPECT_EQ(library.dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(library.caption.utf8_string(), "目录");
    EXPECT_EQ(notes.dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_EQ(notes.caption.utf8_string(), " ");
    for (const wxAuiPaneInfo* pane : {&library, &notes})
    {
        EXPECT_TRUE(pane->IsFloatable());
        EXPECT_TRUE(pane->HasCloseButton());
        EXPECT_TRUE(pane->IsLeftDockable() && pane->IsRightDockable() && pane->IsTopDockable() &&
                    pane->IsBottomDockable());
    }

    CViewTree* tree = frame->LibraryPane()->Tree();
    EXPECT_EQ(tree->GetId(), 4);
    ASSERT_NE(tree->GetImageList(), nullptr);
    EXPECT_EQ(tree->GetImageList()->GetImageCount(), 3);
    wxAuiToolBarItem* properties = frame->LibraryPane()->ToolBar()->FindTool(135);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->GetLabel().utf8_string(), "属性");
}

TEST_F(MainFrameTest, LayoutAndPlacementSurviveARestart)
{
    CMainFrame* frame = StartProgram();
    frame->SetSize(900, 640);
    wxAuiManager& manager = frame->DockManager();
    manager.GetPane(CMainFrame::kLibraryPane).Right();
    manager.GetPane(CMainFrame::kNotesPane).Hide();
    // GetPane returns a reference to the manager's own record; Right and Hide change that record,
    // and the windows move when Update applies it.
    manager.Update();
    PumpFor(100);
    CloseFrame();

    // The earlier frame is gone after CloseFrame, and the manager reference with it, so both are
    // fetched anew.
    frame = StartProgram();
    wxAuiManager& restored = frame->DockManager();
    EXPECT_EQ(restored.GetPane(CMainFrame::kLibraryPane).dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_TRUE(restored.GetPane(CMainFrame::kLibraryPane).IsShown());
    EXPECT_FALSE(restored.GetPane(CMainFrame::kNotesPane).IsShown());
    EXPECT_EQ(restored.GetPane(CMainFrame::kNotesPane).caption.utf8_string(), " ");
    EXPECT_EQ(frame->GetSize(), wxSize(900, 640));
}

TEST_F(MainFrameTest, WithNoStoredLookTheDefaultLookIsUsedAndStored)
{
    CMainFrame* frame = StartProgram();
    EXPECT_EQ(frame->LookId(), 210);
    // The fallback of 0 differs from 210, so a missing entry cannot pass for a stored default.
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("ApplicationLook", 0), 210);
    // Masking before comparing requires every bit of the constant to be set and ignores the
    // manager's other flags.
    EXPECT_EQ(frame->DockManager().GetFlags() & CMainFrame::kSmartDockingHints,
              CMainFrame::kSmartDockingHints);
}

TEST_F(MainFrameTest, ALookOutsideTheTableShowsOffice2007InItsCurrentStyleAndIsKept)
{
    // The frame has to find the entry when it starts, so it is written first. The L suffix picks
    // the overload of Write that takes a long.
    wxConfigBase::Get()->Write("ApplicationLook", 212L);
    CMainFrame* frame = StartProgram();
    EXPECT_EQ(frame->LookId(), 212);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("ApplicationLook", 0), 212);
    int style = CVisualLook::kOffice2007Blue;
    EXPECT_EQ(frame->Look().activeCaption, CVisualLook::ForId(215, style).activeCaption);

    // After the black style, an unknown look keeps showing black.
    frame->ApplyLook(216);
    frame->ApplyLook(213);
    EXPECT_EQ(frame->Look().activeCaption, CVisualLook::ForId(216, style).activeCaption);
    EXPECT_NE(frame->Look().activeCaption, CVisualLook::ForId(215, style).activeCaption);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("ApplicationLook", 0), 213);
}

TEST_F(MainFrameTest, ClassicLooksLeaveTheDockingHintsAsTheyWere)
{
    wxConfigBase::Get()->Write("ApplicationLook", 205L);
    CMainFrame* frame = StartProgram();
    const unsigned plain = frame->DockManager().GetFlags();
    EXPECT_EQ(plain & CMainFrame::kPlainDockingHints, CMainFrame::kPlainDockingHints);
    EXPECT_EQ(plain & wxAUI_MGR_TRANSPARENT_HINT, 0u);

    // The hints depend on the order of looks. Starting with 205 gives the plain hints, but once
    // 208 has switched to the smart ones, going back to 205, 206 or 207 keeps them.
    frame->ApplyLook(208);
    const unsigned smart = frame->DockManager().GetFlags();
    EXPECT_EQ(smart & CMainFrame::kSmartDockingHints, CMainFrame::kSmartDockingHints);
    EXPECT_EQ(smart & wxAUI_MGR_RECTANGLE_HINT, 0u);
    for (int id : {205, 206, 207})
    {
        frame->ApplyLook(id);
        EXPECT_EQ(frame->DockManager().GetFlags(), smart) << id;
    }
}

TEST_F(MainFrameTest, ALookGivesTheNotesEditorsTheRegularFont)
{
    CMainFrame* frame = StartProgram();
    COutputWnd* notes = frame->NotesPane();
    // Gives the editors a font of another size first, so that the look has something to replace.
    notes->SetNotesFont(30);
    frame->ApplyLook(217);
    const wxFont regular = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    for (COutputList* editor :
         {notes->TranslationEditor(), notes->AnnotationEditor(), notes->NewWordsEditor()})
    {
        EXPECT_EQ(editor->GetFont().GetFaceName(), regular.GetFaceName());
        EXPECT_EQ(editor->GetFont().GetPointSize(), regular.GetPointSize());
    }
}

TEST_F(MainFrameTest, TheToolbarMenuBringsAClosedPaneBackAndPicksALook)
{
    CMainFrame* frame = StartProgram();
    wxAuiManager& manager = frame->DockManager();
    manager.GetPane(CMainFrame::kNotesPane).Hide();
    manager.Update();

    // The check marks describe the moment the menu is built, so it is created after the pane was
    // hidden, and a new one is built at the end to see the changed look.
    std::unique_ptr<wxMenu> menu = frame->CreateWindowMenu();
    EXPECT_TRUE(menu->IsChecked(ID_SHOW_LIBRARY));
    EXPECT_FALSE(menu->IsChecked(ID_SHOW_NOTES));
    // A look's id serves as its menu id too: 216 sent as a command below becomes the LookId.
    EXPECT_TRUE(menu->IsChecked(210));

    wxCommandEvent show(wxEVT_MENU, ID_SHOW_NOTES);
    frame->ProcessWindowEvent(show);
    EXPECT_TRUE(manager.GetPane(CMainFrame::kNotesPane).IsShown());

    wxCommandEvent look(wxEVT_MENU, 216);
    frame->ProcessWindowEvent(look);
    EXPECT_EQ(frame->LookId(), 216);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("ApplicationLook", 0), 216);
    EXPECT_TRUE(frame->CreateWindowMenu()->IsChecked(216));
}
