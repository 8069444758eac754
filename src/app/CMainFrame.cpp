#include "CMainFrame.h"

#include "CFileView.h"
#include "CKeyboardRouter.h"
#include "CLessonKeys.h"
#include "CMessageBox.h"
#include "COutputWnd.h"
#include "CStatusBarEX.h"
#include "CToolBarArt.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "LegacyCodePage.h"
#include "LessonFolder.h"
#include "LyricText.h"
#include "ReportFileError.h"
#include "SpeedRate.h"
#include "TextForms.h"
#include "TextReadResult.h"
#include "TextRecordFile.h"

#include <algorithm>
#include <filesystem>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/aui/dockart.h>
#include <wx/config.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/utils.h>

const char* const CMainFrame::kToolBarPane = "toolbar";
const char* const CMainFrame::kLibraryPane = "library";
const char* const CMainFrame::kNotesPane = "notes";

namespace
{
const char* const kReady = "就绪";

// Where the window's placement and the pane layout are kept in the per-user store.
const char* const kLayoutKey = "MainFrame/Layout";
const char* const kXKey = "MainFrame/X";
const char* const kYKey = "MainFrame/Y";
const char* const kWidthKey = "MainFrame/Width";
const char* const kHeightKey = "MainFrame/Height";
const char* const kMaximizedKey = "MainFrame/Maximized";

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
    : wxFrame(nullptr, wxID_ANY, "无标题 - Vocarell", wxDefaultPosition, wxSize(1000, 700))
{
    wxConfigBase* config = wxConfigBase::Get();
    m_lookId = static_cast<int>(config->ReadLong("ApplicationLook", CVisualLook::kDefaultId));

    m_dockManager.SetManagedWindow(this);
    m_dockManager.SetFlags(
        (wxAUI_MGR_DEFAULT & ~(wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_HINT_FADE)) |
        kPlainDockingHints | wxAUI_MGR_LIVE_RESIZE);

    BuildToolBar();
    m_statusBar = new CStatusBarEX(this);
    SetStatusBar(m_statusBar);
    SetStatusText(kReady);
    m_statusBar->volumeCallback = [this](int position) { m_view->ApplyVolume(position); };
    m_statusBar->speedCallback = [this](double position)
    { m_view->ApplySpeed(RateForSpeedPosition(position)); };

    m_view = new CVocarellView(this);
    m_dockManager.AddPane(m_view, wxAuiPaneInfo().Name("view").CenterPane());
    BuildPanes();
    m_view->SetNotesPane(m_notesPane);
    m_keyActions = std::make_unique<CLessonKeys>(*this);
    m_keys = std::make_unique<CKeyboardRouter>(*this, *m_keyActions);
    m_keys->WatchWebView(*m_view->WebView());
    ApplyLook(m_lookId);
    RestoreLayout();

    Bind(wxEVT_MENU, &CMainFrame::OnLook, this, ID_LOOK_FIRST, ID_LOOK_LAST);
    Bind(wxEVT_MENU, &CMainFrame::OnShowPane, this, ID_SHOW_LIBRARY, ID_SHOW_NOTES);
    Bind(wxEVT_MENU, &CMainFrame::OnImport, this, ID_IMPORT);
    Bind(wxEVT_MENU, &CMainFrame::OnBilingual, this, ID_BILINGUAL);
    Bind(wxEVT_MENU, &CMainFrame::OnHelp, this, ID_HELP);
    for (int id : {ID_SETTINGS, ID_FIND, ID_SYNC})
        Bind(wxEVT_MENU, &CMainFrame::OnViewCommand, this, id);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CMainFrame::OnSystemColours, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    m_libraryPane->Tree()->Bind(wxEVT_TREE_SEL_CHANGED,
                                [this](wxTreeEvent&) { OpenSelectedLesson(false); });

    chooseFolder = [this]
    {
        wxDirDialog dialog(this, "选择包括mp3的文件夹,mp3必须包含lrc文件");
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
    };
    m_libraryPane->importFolder = [this] { ImportFolder(); };
    m_libraryPane->folderPath = [this](const wxTreeItemId& folder)
    {
        const auto entry = m_folderMap.find(folder.GetID());
        return entry == m_folderMap.end() ? std::string() : entry->second;
    };
    m_libraryPane->forgetFolder = [this](const wxTreeItemId& folder) { ForgetFolder(folder); };
    m_view->SetSettingsHandler([this](const CUserSettings& settings)
                               { ApplyUserSettings(settings); });
    m_view->SetLibraryHandlers([this](const std::vector<std::string>& a)
                               { AddLessonFolder(a[0], a[1], a[2]); },
                               [this] { SetPreMp3(); }, [this] { ImportFolder(); });
}

CMainFrame::~CMainFrame()
{
    m_dockManager.UnInit();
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
            wxBitmapBundle(), wxITEM_NORMAL, label, prompt, nullptr);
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
    m_libraryPane = new CFileView(this);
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

    m_notesPane = new COutputWnd(this);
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
    wxConfigBase* config = wxConfigBase::Get();
    const long width = config->ReadLong(kWidthKey, 0);
    const long height = config->ReadLong(kHeightKey, 0);
    if (width > 0 && height > 0)
    {
        const wxPoint position(config->ReadLong(kXKey, 0), config->ReadLong(kYKey, 0));
        // A window stored on a screen that is gone opens where the system puts it.
        if (wxDisplay::GetFromPoint(position) != wxNOT_FOUND)
            SetPosition(position);
        SetSize(wxSize(width, height));
    }
    if (config->ReadBool(kMaximizedKey, false))
        Maximize();

    wxString layout;
    if (config->Read(kLayoutKey, &layout) && !layout.empty())
        m_dockManager.LoadPerspective(layout, false);
    // The captions are the program's own, whatever the stored layout says.
    m_dockManager.GetPane(kToolBarPane).Caption("标准");
    m_dockManager.GetPane(kLibraryPane).Caption("目录");
    m_dockManager.GetPane(kNotesPane).Caption(" ");
    m_dockManager.Update();
}

void CMainFrame::SaveLayout()
{
    wxConfigBase* config = wxConfigBase::Get();
    config->Write(kLayoutKey, m_dockManager.SavePerspective());
    config->Write(kMaximizedKey, IsMaximized());
    // A maximized window keeps the place it had before it was maximized.
    if (!IsMaximized() && !IsIconized())
    {
        const wxRect rect = GetRect();
        config->Write(kXKey, static_cast<long>(rect.x));
        config->Write(kYKey, static_cast<long>(rect.y));
        config->Write(kWidthKey, static_cast<long>(rect.width));
        config->Write(kHeightKey, static_cast<long>(rect.height));
    }
    config->Flush();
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
    menu->AppendCheckItem(ID_SHOW_LIBRARY, "目录");
    menu->AppendCheckItem(ID_SHOW_NOTES, "全课译文 / 单句注释 / 生词");
    menu->Check(ID_SHOW_LIBRARY, m_dockManager.GetPane(kLibraryPane).IsShown());
    menu->Check(ID_SHOW_NOTES, m_dockManager.GetPane(kNotesPane).IsShown());
    menu->AppendSeparator();
    auto* looks = new wxMenu;
    for (const LookCaption& look : kLookCaptions)
    {
        looks->AppendRadioItem(look.id, wxString::FromUTF8(look.caption));
        if (look.id == m_lookId)
            looks->Check(look.id, true);
    }
    menu->AppendSubMenu(looks, "应用程序外观(&A)");
    return menu;
}

void CMainFrame::OnShowPane(wxCommandEvent& event)
{
    wxAuiPaneInfo& pane =
        m_dockManager.GetPane(event.GetId() == ID_SHOW_LIBRARY ? kLibraryPane : kNotesPane);
    pane.Show(!pane.IsShown());
    m_dockManager.Update();
}

void CMainFrame::OnLook(wxCommandEvent& event)
{
    ApplyLook(event.GetId());
}

void CMainFrame::OnViewCommand(wxCommandEvent& event)
{
    // Settings, find and the sync buttons belong to the lesson view. Its own handlers see
    // the command; it does not come back up to the frame.
    m_view->ProcessWindowEventLocally(event);
}

void CMainFrame::OnImport(wxCommandEvent&)
{
    ImportFolder();
}

void CMainFrame::ImportFolder()
{
    const std::string path = chooseFolder();
    if (!path.empty())
        AddLessonFolder(path, "", "");
}

void CMainFrame::AddLessonFolder(const std::string& path, const std::string& rememberedFolder,
                                 const std::string& rememberedLesson)
{
    const std::string name = FolderDisplayName(path);
    const LessonFolderListing listing = ListLessonFolder(path);
    if (!listing.exists)
    {
        CMessageBox::Notice(
            wxString::FromUTF8("上次导入的\"" + name + "\"文件夹已被用户删除、移动位置或重命名!"),
            this);
        return;
    }
    for (const auto& entry : m_folderMap)
    {
        if (FolderDisplayName(entry.second) == name)
        {
            CMessageBox::Notice("不能导入相同名称的文件夹，请将文件夹重命名后再导入!", this);
            return;
        }
    }
    if (!listing.hasLyricEntries)
    {
        CMessageBox::Notice("此文件夹不包含lrc文件!", this);
        return;
    }

    CViewTree* tree = m_libraryPane->Tree();
    const wxTreeItemId folder = tree->AppendItem(tree->GetRootItem(), wxString::FromUTF8(name),
                                                 CViewTree::IMAGE_FOLDER, CViewTree::IMAGE_FOLDER);
    tree->SetItemBold(folder);
    m_folderMap[folder.GetID()] = path;
    const bool remembered = name == rememberedFolder;
    if (remembered)
        m_preselectFolderItem = folder;
    for (const std::string& title : listing.titles)
    {
        const wxTreeItemId lesson = tree->AppendItem(
            folder, wxString::FromUTF8(title), CViewTree::IMAGE_LESSON, CViewTree::IMAGE_LESSON);
        if (remembered && title == rememberedLesson)
            m_preselectLessonItem = lesson;
    }
}

void CMainFrame::ForgetFolder(const wxTreeItemId& folder)
{
    m_folderMap.erase(folder.GetID());
    CViewTree* tree = m_libraryPane->Tree();
    auto inFolder = [&](const wxTreeItemId& item)
    { return item.IsOk() && (item == folder || tree->GetItemParent(item) == folder); };
    // The open lesson stays open, but there is no neighbour to move to from it any more.
    if (inFolder(m_view->m_openLessonItem))
        m_view->m_openLessonItem.Unset();
    if (inFolder(m_preselectFolderItem) || inFolder(m_preselectLessonItem))
    {
        m_preselectFolderItem.Unset();
        m_preselectLessonItem.Unset();
    }
}

void CMainFrame::SetPreMp3()
{
    if (!m_preselectFolderItem.IsOk() || !m_preselectLessonItem.IsOk())
        return;
    CViewTree* tree = m_libraryPane->Tree();
    tree->Expand(m_preselectFolderItem);
    tree->SelectItem(m_preselectLessonItem);
}

void CMainFrame::OpenSelectedLesson(bool reportMissingTranslation)
{
    CClickToReadEngine& engine = m_view->Engine();
    if (engine.CurrentSentence())
    {
        engine.StoreAnnotation();
        SaveLessonData();
    }
    engine.StopTimers();
    engine.SetActive(false);

    CViewTree* tree = m_libraryPane->Tree();
    const wxTreeItemId item = tree->GetFocusedItem();
    const auto folder =
        m_folderMap.find(tree->IsLessonItem(item) ? tree->GetItemParent(item).GetID() : nullptr);
    if (folder != m_folderMap.end())
        OpenLesson(item, folder->second, reportMissingTranslation);
    m_notesPane->SetNotesFont(m_notesPane->NotesFontHeight());
}

void CMainFrame::OpenLesson(const wxTreeItemId& item, const std::string& folderPath,
                            bool reportMissingTranslation)
{
    CViewTree* tree = m_libraryPane->Tree();
    CClickToReadEngine& engine = m_view->Engine();
    m_view->m_openLessonItem = item;
    const std::string title = tree->GetItemText(item).utf8_string();
    const std::string lyricPath = LessonFilePath(folderPath, title, ".lrc");
    const std::string codePage = LegacyCodePage();

    const TextReadResult lyric = ReadLyricText(lyricPath, codePage);
    if (!lyric.ok)
    {
        // The lesson that was open stays as it was.
        ReportFileError(lyricPath, lyric.error, FileOperation::Read, this);
        return;
    }
    m_currentLessonDataPath = LessonFilePath(folderPath, title, ".run");
    m_notesPane->EmptyLessonTexts();
    m_view->Sentences().ClearSentences();
    engine.ForgetCurrentSentence();

    std::string data;
    std::error_code ignored;
    if (std::filesystem::exists(m_currentLessonDataPath, ignored))
    {
        const TextReadResult stored = ReadTextRecordFile(m_currentLessonDataPath, codePage);
        if (stored.ok)
            data = stored.text;
        else
            ReportFileError(m_currentLessonDataPath, stored.error, FileOperation::Read, this);
    }
    const std::string translation = m_view->CallScript(data, "", "OpenCreateXMLMp3Data");

    std::string caption;
    if (m_comparison)
    {
        if (translation.empty() && reportMissingTranslation)
            CMessageBox::Notice("要在“全课译文”文本框加入内容后才能启用双语对照!", this);
        caption = m_view->CallScript(lyric.text, translation, "AddRun");
    }
    else
    {
        caption = m_view->CallScript(lyric.text, "", "AddRun");
    }

    const std::string recording = LessonFilePath(folderPath, title, ".mp3");
    engine.LoadRecording(recording, FolderDisplayName(folderPath), title);
    // A lesson without a playable recording can still be read; the status bar says why
    // the sentences stay silent.
    SetStatusText(
        m_view->Player().Duration() > 0
            ? wxString(kReady)
            : wxString::FromUTF8("找不到或无法播放录音文件“" + recording + "”，本课只能阅读。"));
    m_view->CallScript(m_notesPane->NewWordsText(), "", "SetNewWordsColor");
    SetTitle(wxString::FromUTF8(caption));
}

void CMainFrame::OnBilingual(wxCommandEvent&)
{
    // Turns the translation lines under the sentences on and off once bilingual display
    // is built; until then the button does nothing.
}

void CMainFrame::OnHelp(wxCommandEvent&)
{
    // Shows the usage tips once the tips dialog is built; until then the button does
    // nothing.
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

void CMainFrame::ApplyUserSettings(const CUserSettings& settings)
{
    CClickToReadEngine& engine = m_view->Engine();
    engine.SetRepeatCount(settings.repeatCound);
    engine.SetSpan(settings.span);
    engine.SetAutoNext(settings.autoNext);
    engine.SetAutoPlay(settings.autoPlay);
    m_comparison = settings.comparison;
    m_view->m_bgColor = settings.bgColor;
    m_view->m_contentFont = settings.contentFont;
    ApplyBackgroundColor();
    // The slider shows what it can of the volume; the player takes it as it is.
    wxSlider* volume = m_statusBar->VolumeSlider();
    volume->SetValue(std::clamp(settings.volume, volume->GetMin(), volume->GetMax()));
    volume->Refresh();
    IsAutoShowHelp = settings.isAutoShowHelp;
    HelpCode = settings.helpCode;
    m_view->Player().SetVolume(settings.volume);
    m_view->ApplyContentFontSize(settings.contentFont);
    m_notesPane->SetNotesFont(settings.annotationFont);
    m_view->m_isAllMate = settings.isAllMate;
}

void CMainFrame::ApplyBackgroundColor()
{
    const wxColour colour =
        m_view->m_bgColor == 1 ? wxColour(210, 210, 210) : wxColour(255, 255, 255);
    m_notesPane->SetEditorBackground(colour);
    m_libraryPane->Tree()->SetBackgroundColour(colour);
    m_libraryPane->Tree()->Refresh();
    m_view->CallScript(std::to_string(m_view->m_bgColor), "", "SetBackgroundColor");
}

CUserSettings CMainFrame::CurrentUserSettings() const
{
    const CClickToReadEngine& engine = m_view->Engine();
    CUserSettings settings;
    settings.repeatCound = engine.RepeatCount();
    settings.autoNext = engine.AutoNext();
    settings.span = engine.Span();
    settings.autoPlay = engine.AutoPlay();
    settings.comparison = m_comparison;
    settings.bgColor = m_view->m_bgColor;
    settings.volume = m_statusBar->VolumeSlider()->GetValue();
    settings.contentFont = m_view->m_contentFont;
    settings.annotationFont = m_notesPane->NotesFontHeight();
    settings.helpCode = HelpCode;
    settings.isAutoShowHelp = IsAutoShowHelp;
    settings.isAllMate = m_view->m_isAllMate;
    return settings;
}

void CMainFrame::SaveConfig()
{
    std::vector<std::string> folders;
    for (const auto& entry : m_folderMap)
        folders.push_back(entry.second);
    m_view->SaveConfig(CurrentUserSettings(), folders);
}

void CMainFrame::StoreAnnotation()
{
    m_view->Engine().StoreAnnotation();
}

void CMainFrame::SaveLessonData()
{
    if (m_currentLessonDataPath.empty() || !m_view)
        return;
    // The page rebuilds the lesson data document from what the program holds now.
    m_view->CallScript("", "", "RemoveRuns");
    // Every sentence goes over in one call: a call per sentence costs far more than the
    // page's work on it.
    std::string records;
    std::string annotations;
    m_view->Sentences().ForEach(
        [&](CRun& run)
        {
            if (!records.empty())
            {
                records += '?';
                annotations += '?';
            }
            records += run.m_startText + "^" + std::to_string(run.m_count) + "^" +
                       std::to_string(run.m_endAdjust);
            annotations += EscapeField(run.m_annotation);
        });
    m_view->CallScript(records, annotations, "AddAnnotationsToXML");
    m_view->CallScript(m_notesPane->NewWordsText(), "", "AddNewWordsToXML");
    m_view->WritePageDocument(
        m_currentLessonDataPath,
        m_view->CallScript(m_notesPane->TranslationText(), "", "AddTranslationToXML"));
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // A close that arrives while the page is answering a call runs once that call is done.
    if (m_view->Bridge().IsBusy() && event.CanVeto())
    {
        event.Veto();
        m_view->Bridge().Post([this] { Close(); });
        return;
    }
    StopEngineTimers();
    SaveConfig();
    StoreAnnotation();
    SaveLessonData();
    SaveLayout();

    m_view->Bridge().Shutdown();
    Destroy();
    // The frame is deleted at the next idle time; a close that came from a signal rather
    // than from a window event has to wake that up itself.
    wxWakeUpIdle();
}
