#include "CMainFrame.h"

#include "AppDir.h"
#include "CAutoCalibration.h"
#include "CDialogHelp.h"
#include "CFFmpegDecoder.h"
#include "CFileView.h"
#include "CFind.h"
#include "CFrameLayout.h"
#include "CKeyboardRouter.h"
#include "CLessonKeys.h"
#include "CLessonLibrary.h"
#include "CLookUp.h"
#include "COpenLesson.h"
#include "COutputWnd.h"
#include "CPauseCache.h"
#include "CQuickStart.h"
#include "CSecondStarts.h"
#include "CStartSnapshot.h"
#include "CStatusBarEX.h"
#include "CStudyTools.h"
#include "CSyncFields.h"
#include "CToolBarArt.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "CommandMenus.h"
#include "DialogSetData.h"
#include "DismissDialogs.h"
#include "SpeedRate.h"
#include "StartTrace.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/aui/dockart.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/utils.h>

const char* const CMainFrame::kToolBarPane = "toolbar";
const char* const CMainFrame::kLibraryPane = "library";
const char* const CMainFrame::kNotesPane = "notes";

namespace
{
const char* const kReady = "就绪";

struct ToolButton
{
    int id;
    const char* label;
    const char* prompt;
    wxArtID art;
};

const ToolButton kToolButtons[] = {
    {CMainFrame::ID_IMPORT, "导入", "导入MP3", wxART_FOLDER_OPEN},
    {CMainFrame::ID_SETTINGS, "设置", "设置用户惯用数据", wxART_HELP_SETTINGS},
    {CMainFrame::ID_BILINGUAL, "双语", "打开或关闭双语对照", wxART_REPORT_VIEW},
    {CMainFrame::ID_FIND, "查找", "在所有课文中查找相同的单词或语句", wxART_FIND},
    {CMainFrame::ID_SYNC, "同步", "手动调整声音与每行语句同步", wxART_REDO},
    {CMainFrame::ID_HELP, "帮助", "查看帮助", wxART_HELP},
    {CMainFrame::ID_ABOUT, "关于", "联系我们", wxART_INFORMATION},
};
struct LookCaption
{
    int id;
    const char* caption;
};

const LookCaption kLookCaptions[] = {
    {205, "Windows 2000(&2)"},
    {206, "Office XP(&X)"},
    {207, "Windows XP(&W)"},
    {208, "Office 2003(&3)"},
    {209, "Visual Studio 200&5"},
    {210, "Visual Studio 200&8"},
    {215, "Office 2007 (蓝色样式)(&B)"},
    {216, "Office 2007 (黑色样式)(&L)"},
    {217, "Office 2007 (银色样式)(&S)"},
    {218, "Office 2007 (水绿色样式)(&A)"},
    {219, "Windows 7(&D)"},
};
} // namespace

CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, "无标题 - Vocarell", wxDefaultPosition, wxSize(1000, 700)),
      m_commands([this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); })
{
    wxConfigBase* config = wxConfigBase::Get();
    m_lookId = static_cast<int>(config->ReadLong("ApplicationLook", CVisualLook::kDefaultId));

    m_dockManager.SetManagedWindow(this);
    m_dockManager.SetFlags(
        (wxAUI_MGR_DEFAULT & ~(wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_HINT_FADE)) |
        kPlainDockingHints | wxAUI_MGR_LIVE_RESIZE);

    // The lesson page starts loading first: the web engine starts its own processes while
    // the toolbar and the panes are built.
    m_view = new CVocarellView(this, m_settings);
    BuildToolBar();
    m_statusBar = new CStatusBarEX(this);
    SetStatusBar(m_statusBar);
    SetStatusText(kReady);
    BuildPanes();
    // The view follows the settings first: the page takes its colour before its text size.
    m_view->AttachNotes(*m_notesPane);
    m_dockManager.AddPane(m_view, wxAuiPaneInfo().Name("view").CenterPane());
    m_notesPane->FollowSettings(m_settings);
    m_libraryPane->FollowSettings(m_settings);
    m_statusBar->FollowSettings(m_settings);
    m_statusBar->FollowPlayback(m_view->Engine());
    m_statusBar->volumeCallback = [this](int position)
    { m_settings.Change([position](CUserSettings& s) { s.volume = position; }); };
    m_statusBar->speedCallback = [this](double position)
    { m_view->ApplySpeed(RateForSpeedPosition(position)); };
    BuildLesson();
    AddCommands();
    ApplyLook(m_lookId);
    RestoreLayout();

    m_closeRetry.Bind(wxEVT_TIMER,
                      [this](wxTimerEvent&) { m_view->Bridge().Post([this] { Close(); }); });
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CMainFrame::OnSystemColours, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
}

CMainFrame::~CMainFrame()
{
    // The find dialog works on the lesson and the page, which go with the frame.
    delete m_findDialog;
    m_findDialog = nullptr;
    // The tree's items go with the window; their selection opens nothing any more.
    m_libraryPane->Tree()->Unbind(wxEVT_TREE_SEL_CHANGED, &CMainFrame::OnLessonSelected, this);
    m_dockManager.UnInit();
}

void CMainFrame::BuildLesson()
{
    m_library = std::make_unique<CLessonLibrary>(*m_libraryPane, this);
    m_lesson = std::make_unique<COpenLesson>(LessonParts{
        *m_libraryPane->Tree(), *m_library, m_view->Page(), m_view->Engine(), m_view->Sentences(),
        *m_notesPane, m_settings, this,
        [this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); }});
    m_notesPane->onLearnerEdit = [this] { m_lesson->MarkChanged(); };
    m_view->onSentenceEdited = [this] { m_lesson->MarkChanged(); };
    m_secondStarts =
        std::make_unique<CSecondStarts>(*this, *m_library, *m_lesson, m_view->Bridge());
    m_view->onPageRestored = [this]
    {
        m_lesson->Reopen();
        m_secondStarts->Resume();
    };
    // At start, once the library is filled: a tip, when the learner wants one. It comes
    // after the lesson's opening, which is already on its way, so the lesson plays at once.
    m_view->onShowHelp = [this]
    {
        if (m_settings.Values().isAutoShowHelp == 1)
            m_commands.Execute(ID_HELP);
    };
    m_library->WhenForgettingFolder([this](const wxTreeItemId& folder)
                                    { m_lesson->ForgetFolder(folder); });
    m_library->WhenForgettingFolder(
        [this](const wxTreeItemId& folder)
        {
            if (m_findDialog)
                m_findDialog->ForgetFolder(folder);
        });
    // A lesson without timed lines or without a playable recording can still be read; the
    // status bar says why the sentences stay silent.
    m_lesson->onLoaded = [this](const COpenLesson::LoadedLesson& lesson)
    {
        std::string status;
        if (!lesson.hasSentences)
            status = "“" + lesson.lyricPath + "”中没有带时间的句子，无法点读。";
        if (lesson.brokenCues > 0)
            status += "“" + lesson.lyricPath + "”中有 " + std::to_string(lesson.brokenCues) +
                      " 条字幕无法读取，已跳过。";
        if (!lesson.unplayableRecording.empty())
            status +=
                "找不到或无法播放录音文件“" + lesson.unplayableRecording + "”，本课只能阅读。";
        SetStatusText(status.empty() ? wxString(kReady) : wxString::FromUTF8(status));
        MarkStartStep("lesson");
    };
    m_lesson->onCaption = [this](const std::string& caption)
    { SetTitle(wxString::FromUTF8(caption)); };
    m_libraryPane->Tree()->Bind(wxEVT_TREE_SEL_CHANGED, &CMainFrame::OnLessonSelected, this);
    // A folder named on the command line, or by a start handed over meanwhile, is opened
    // in place of the remembered lesson, or of the prompt for a first folder.
    m_view->SetLibraryHandlers(
        [this](const std::vector<std::string>& a)
        { m_library->AddLessonFolder(a[0], a[1], a[2], true); },
        [this]
        {
            if (!m_library->ImportStartFolder())
                m_library->SetPreMp3();
        },
        [this]
        {
            if (!m_library->ImportStartFolder())
                m_library->ImportFolder();
        });
}

void CMainFrame::AddCommands()
{
    m_commands.Add(ID_IMPORT, [this] { m_library->ImportFolder(); });
    m_commands.Add(ID_SETTINGS, [this] { ShowSettingsDialog(); });
    m_commands.Add(ID_HELP,
                   [this]
                   {
                       // A window on its way out shows no tip.
                       if (m_closeRequested)
                           return;
                       m_showingTips = true;
                       ShowHelpTips(this, m_settings);
                       m_showingTips = false;
                   });
    m_commands.Add(ID_FIND, [this] { ShowFindDialog(); });
    for (int id = ID_LOOK_FIRST; id <= ID_LOOK_LAST; ++id)
        m_commands.Add(
            id, [this, id] { ApplyLook(id); }, {}, [this, id] { return m_lookId == id; });
    for (auto pane :
         {std::make_pair(ID_SHOW_LIBRARY, kLibraryPane), std::make_pair(ID_SHOW_NOTES, kNotesPane)})
    {
        const char* name = pane.second;
        m_commands.Add(
            pane.first, [this, name] { TogglePane(name); }, {},
            [this, name] { return m_dockManager.GetPane(name).IsShown(); });
    }
    BindCommands(*this, m_commands);

    m_studyTools = std::make_unique<CStudyTools>(StudyToolParts{m_commands, m_view->Page(),
                                                                m_view->Sentences(), *m_notesPane,
                                                                m_settings, *m_lesson, *m_view});
    m_view->onContextMenu = [this] { m_studyTools->ShowContextMenu(); };
    m_syncFields =
        std::make_unique<CSyncFields>(m_commands, m_view->Page(), m_view->Sentences(), *m_lesson);
    m_lookUp = std::make_unique<CLookUp>(LookUpParts{
        m_commands, m_view->Page(), *m_notesPane, *m_lesson, *this,
        [this] { return m_studyTools->Selected(); },
        [this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); }});
    m_autoCalibration = std::make_unique<CAutoCalibration>(
        AutoCalibrationParts{
            m_commands, m_view->Page(), m_view->Sentences(), *m_lesson,
            [this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); },
            [this](const std::string& text)
            { SetStatusText(text.empty() ? wxString(kReady) : wxString::FromUTF8(text)); }},
        std::make_unique<CFFmpegDecoder>(), CPauseCache::DefaultFolder());
    m_keyActions = std::make_unique<CLessonKeys>(m_commands, *m_view, *m_lesson, *m_notesPane);
    m_keys = std::make_unique<CKeyboardRouter>(*this, *m_keyActions);
    m_keys->WatchWebView(*m_view->WebView());
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxAUI_TB_TEXT | wxAUI_TB_GRIPPER | wxAUI_TB_HORIZONTAL);
    m_toolBar->SetLabel("标准");
    m_toolBar->SetToolBitmapSize(wxSize(24, 24));
    for (const ToolButton& button : kToolButtons)
    {
        const wxString label = wxString::FromUTF8(button.label);
        const wxString prompt = wxString::FromUTF8(button.prompt);
        m_toolBar->AddTool(
            button.id, label,
            wxArtProvider::GetBitmapBundle(button.art, wxART_TOOLBAR, wxSize(24, 24)),
            wxBitmapBundle(),
            button.id == ID_BILINGUAL || button.id == ID_SYNC ? wxITEM_CHECK : wxITEM_NORMAL, label,
            prompt, nullptr);
    }
    m_toolBar->Realize();
    m_toolBar->Bind(wxEVT_MOTION, &CMainFrame::OnToolBarMotion, this);
    m_toolBar->Bind(wxEVT_LEAVE_WINDOW, &CMainFrame::OnToolBarLeave, this);
    m_toolBar->Bind(wxEVT_RIGHT_UP,
                    [this](wxMouseEvent&)
                    {
                        std::unique_ptr<wxMenu> menu = CreateWindowMenu();
                        PopupMenu(menu.get());
                    });

    m_dockManager.AddPane(m_toolBar, wxAuiPaneInfo()
                                         .Name(kToolBarPane)
                                         .Caption("标准")
                                         .ToolbarPane()
                                         .Top()
                                         .LeftDockable(false)
                                         .RightDockable(false));
}

void CMainFrame::BuildPanes()
{
    m_libraryPane = new CFileView(this, m_commands);
    m_dockManager.AddPane(m_libraryPane, wxAuiPaneInfo()
                                             .Name(kLibraryPane)
                                             .Caption("目录")
                                             .Left()
                                             .BestSize(200, 200)
                                             .MinSize(100, 100)
                                             .Icon(wxArtProvider::GetBitmapBundle(
                                                 wxART_FOLDER, wxART_FRAME_ICON, wxSize(16, 16)))
                                             .Floatable()
                                             .Dockable()
                                             .CloseButton()
                                             .MaximizeButton(false));

    m_notesPane = new COutputWnd(this, m_commands);
    m_dockManager.AddPane(m_notesPane, wxAuiPaneInfo()
                                           .Name(kNotesPane)
                                           .Caption(" ")
                                           .Bottom()
                                           .BestSize(100, 160)
                                           .MinSize(100, 100)
                                           .Icon(wxArtProvider::GetBitmapBundle(
                                               wxART_NORMAL_FILE, wxART_FRAME_ICON, wxSize(16, 16)))
                                           .Floatable()
                                           .Dockable()
                                           .CloseButton()
                                           .MaximizeButton(false));
}

void CMainFrame::RestoreLayout()
{
    CFrameLayout::Restore(*this, m_dockManager);
    // The captions are the program's own, whatever the stored layout says.
    m_dockManager.GetPane(kToolBarPane).Caption("标准");
    m_dockManager.GetPane(kLibraryPane).Caption("目录");
    m_dockManager.GetPane(kNotesPane).Caption(" ");
    m_dockManager.Update();
}

void CMainFrame::ApplyLook(int id)
{
    wxBusyCursor wait;
    m_lookId = id;
    m_look = CVisualLook::ForId(id, m_office2007Style);

    wxAuiDockArt* art = m_dockManager.GetArtProvider();
    art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, m_look.background);
    art->SetColour(wxAUI_DOCKART_SASH_COLOUR, m_look.sash);
    art->SetColour(wxAUI_DOCKART_BORDER_COLOUR, m_look.border);
    art->SetColour(wxAUI_DOCKART_GRIPPER_COLOUR, m_look.background);
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, m_look.activeCaption);
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, m_look.activeCaptionGradient);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, m_look.inactiveCaption);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, m_look.inactiveCaptionGradient);
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, m_look.activeCaptionText);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, m_look.inactiveCaptionText);
    art->SetMetric(wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_VERTICAL);

    m_toolBar->SetArtProvider(new CToolBarArt(m_look.toolBar));
    m_statusBar->SetBackgroundColour(m_look.statusBar);
    m_statusBar->SetForegroundColour(m_look.statusText);

    // The classic looks leave the docking hints as they are.
    if (m_look.smartDocking)
    {
        const unsigned hints = wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_VENETIAN_BLINDS_HINT |
                               wxAUI_MGR_RECTANGLE_HINT | wxAUI_MGR_HINT_FADE;
        m_dockManager.SetFlags((m_dockManager.GetFlags() & ~hints) | kSmartDockingHints);
    }

    m_notesPane->UseRegularFont();
    m_dockManager.Update();
    Refresh(true);
    Update();
    wxConfigBase::Get()->Write("ApplicationLook", static_cast<long>(id));
}

void CMainFrame::ShowPrompt(const wxString& text)
{
    if (text == m_shownPrompt)
        return;
    m_shownPrompt = text;
    SetStatusText(text);
}

void CMainFrame::OnToolBarMotion(wxMouseEvent& event)
{
    wxAuiToolBarItem* item = m_toolBar->FindToolByPosition(event.GetX(), event.GetY());
    ShowPrompt(item && !item->GetLongHelp().empty() ? item->GetLongHelp() : wxString(kReady));
    event.Skip();
}

void CMainFrame::OnToolBarLeave(wxMouseEvent& event)
{
    ShowPrompt(kReady);
    event.Skip();
}

std::unique_ptr<wxMenu> CMainFrame::CreateWindowMenu()
{
    auto menu = std::make_unique<wxMenu>();
    AppendCommand(*menu, m_commands, ID_SHOW_LIBRARY, "目录", wxITEM_CHECK);
    AppendCommand(*menu, m_commands, ID_SHOW_NOTES, "全课译文 / 单句注释 / 生词", wxITEM_CHECK);
    menu->AppendSeparator();
    auto* looks = new wxMenu;
    for (const LookCaption& look : kLookCaptions)
        AppendCommand(*looks, m_commands, look.id, wxString::FromUTF8(look.caption), wxITEM_RADIO);
    menu->AppendSubMenu(looks, "应用程序外观(&A)");
    return menu;
}

void CMainFrame::TogglePane(const char* name)
{
    wxAuiPaneInfo& pane = m_dockManager.GetPane(name);
    pane.Show(!pane.IsShown());
    m_dockManager.Update();
}

void CMainFrame::OnLessonSelected(wxTreeEvent& event)
{
    m_library->RetryUnavailable(event.GetItem());
    // A selection made while the page answers a call (the tree selects an item at idle
    // time) opens the lesson once that call is done, never in the middle of it.
    if (m_view->Bridge().IsWaiting())
        m_view->Bridge().Post([this] { OpenSelectedLesson(false); });
    else
        OpenSelectedLesson(false);
}

void CMainFrame::OpenSelectedLesson(bool reportMissingTranslation)
{
    m_lesson->OpenSelected(reportMissingTranslation);
}

void CMainFrame::ShowSettingsDialog()
{
    if (!m_settingsDialog)
        m_settingsDialog = new DialogSetData(this, m_settings, [this] { ShowPanes(); });
    m_settingsDialog->ShowCurrentValues();
}

void CMainFrame::ShowFindDialog()
{
    if (!m_findDialog)
        m_findDialog = new CFind(this, FindParts{*m_libraryPane->Tree(), *m_library, *m_lesson,
                                                 m_view->Page(), m_view->Engine(), m_settings,
                                                 [this](std::function<void()> work)
                                                 { m_view->Bridge().Post(std::move(work)); }});
    m_findDialog->ShowForSelection();
}

void CMainFrame::ShowPanes()
{
    for (const char* name : {kNotesPane, kLibraryPane})
    {
        m_dockManager.GetPane(name).Show();
        m_dockManager.Update();
    }
}

void CMainFrame::SaveLessonData()
{
    m_lesson->Store();
}

void CMainFrame::OnSystemColours(wxSysColourChangedEvent& event)
{
    m_notesPane->UseRegularFont();
    event.Skip();
}

void CMainFrame::StopEngineTimers()
{
    m_view->Engine().StopTimers();
}

bool CMainFrame::SaveConfig()
{
    return m_view->Config().Save(m_view->Engine().LessonKey(), m_library->FolderPaths());
}

void CMainFrame::StoreAnnotation()
{
    m_view->Engine().StoreAnnotation();
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // A start from now on waits for this program to end, and runs on what it stored.
    m_secondStarts->Refuse();
    // A close that arrives while the page is answering a call runs once that call is done,
    // and one that arrives while a lesson is opening (a message box between its steps)
    // once the lesson is open: a half-opened lesson is never stored. One that arrives while
    // the tips are shown closes them and runs once they have told which tip comes next.
    if ((m_view->Bridge().IsBusy() || m_lesson->IsOpening() || m_showingTips) && event.CanVeto())
    {
        m_closeRequested = true;
        if (m_showingTips)
            DismissDialogs();
        event.Veto();
        m_closeRetry.StartOnce(kCloseRetryMs);
        return;
    }
    StopEngineTimers();
    const bool configStored = SaveConfig();
    StoreAnnotation();
    const bool lessonStored = m_lesson->StoreAtClose();
    CQuickStart(CStartSnapshot::DefaultPath())
        .Keep(*m_lesson, m_view->Engine(), m_settings.Values(), GetConfigPath(),
              configStored && lessonStored);
    CFrameLayout::Save(*this, m_dockManager);

    m_view->Bridge().Shutdown();
    Destroy();
    // The frame is deleted at the next idle time; a close that came from a signal rather
    // than from a window event has to wake that up itself.
    wxWakeUpIdle();
}
