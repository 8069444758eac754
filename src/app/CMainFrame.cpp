/*
 * Builds the main window and joins its parts. The constructor makes the lesson view, toolbar,
 * status bar and panes, then the library and open lesson, then the study tools, which reach each
 * other through callbacks set here. Work that must not run while the page is answering a call is
 * posted to the view's bridge, which serves as the common queue. Closing goes the other way:
 * OnClose waits until page, lesson and tips are at rest, stores everything, shuts the bridge and
 * destroys the window.
 */
#include "CMainFrame.h"

#include "AppDir.h"
#include "CAutoCalibration.h"
#include "CCards.h"
#include "CDialogHelp.h"
#include "CDictation.h"
#include "CDictionaryLookUp.h"
#include "CEnglishStemmer.h"
#include "CEspeakSynthesiser.h"
#include "CFFmpegDecoder.h"
#include "CFileView.h"
#include "CFind.h"
#include "CFrameLayout.h"
#include "CKeyboardRouter.h"
#include "CLessonKeys.h"
#include "CLessonLibrary.h"
#include "CLookUp.h"
#include "CMainToolBar.h"
#include "COpenLesson.h"
#include "COutputWnd.h"
#include "CPauseCache.h"
#include "CPracticeTracker.h"
#include "CQuickStart.h"
#include "CSecondStarts.h"
#include "CShadowing.h"
#include "CStartSnapshot.h"
#include "CStatusBarEX.h"
#include "CStudyTools.h"
#include "CSyncFields.h"
#include "CTextLessonTiming.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "CWxGuiThread.h"
#include "CommandMenus.h"
#include "DialogSetData.h"
#include "DictionarySearchFolders.h"
#include "DismissDialogs.h"
#include "SoundServer.h"
#include "SpeedRate.h"
#include "StartTrace.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/utils.h>

// These names identify the panes in the dock manager and in the layout string it stores, so a
// renamed pane would no longer find its stored place.
const char* const CMainFrame::kToolBarPane = "toolbar";
const char* const CMainFrame::kLibraryPane = "library";
const char* const CMainFrame::kNotesPane = "notes";

namespace
{
const char* const kReady = "就绪";
} // namespace

// The order of the steps matters, because each one uses what earlier ones made. The command
// table's callback uses m_view, which does not exist yet when the table is built; that is fine as
// long as no command runs before the view has been made.
CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, "无标题 - Vocarell", wxDefaultPosition, wxSize(1000, 700)),
      m_commands([this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); })
{
    m_dockManager.SetManagedWindow(this);
    // Starts from the manager's defaults with the transparent and fading hints exchanged for the
    // plain ones. A look with smart docking swaps these flags again in ApplyLook below.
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
    // Makes the notes pane that the view is given next and the library pane that BuildLesson hangs
    // its tree and library on.
    BuildPanes();
    // The view follows the settings first: the page takes its colour before its text size.
    m_view->AttachNotes(*m_notesPane);
    m_dockManager.AddPane(m_view, wxAuiPaneInfo().Name("view").CenterPane());
    m_notesPane->FollowSettings(m_settings);
    m_libraryPane->FollowSettings(m_settings);
    m_statusBar->FollowSettings(m_settings);
    m_statusBar->FollowPlayback(m_view->Engine());
    // The slider just changes the setting. The engine's side follows Setting::Volume and passes
    // the value to the player, so a volume changed elsewhere takes the same path.
    m_statusBar->volumeCallback = [this](int position)
    { m_settings.Change([position](CUserSettings& s) { s.volume = position; }); };
    // The slider's position is not itself a playback rate; it is converted before the view applies
    // it.
    m_statusBar->speedCallback = [this](double position)
    { m_view->ApplySpeed(RateForSpeedPosition(position)); };
    // Must come before AddCommands, which hands the lesson and the library by reference to most of
    // the tools it makes.
    BuildLesson();
    AddCommands();
    // Needs toolbar, status bar and notes pane in place. At start this applies the stored id and
    // writes the same id back.
    ApplyLook(m_looks.Id());
    RestoreLayout();

    // Closing again goes through the bridge's queue, so OnClose is entered anew when the page has
    // finished its call, and checks all its conditions again.
    m_closeRetry.Bind(wxEVT_TIMER,
                      [this](wxTimerEvent&) { m_view->Bridge().Post([this] { Close(); }); });
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CMainFrame::OnSystemColours, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
}

CMainFrame::~CMainFrame()
{
    // The dialogs over the window work on its parts, which go before its child windows do.
    const wxWindowList children = GetChildren();
    // Walks a copy of the child list, because deleting a dialog removes it from the window's own
    // list.
    for (wxWindow* child : children)
    {
        auto* dialog = dynamic_cast<wxDialog*>(child);
        // A modal dialog is passed over: its ShowModal call is still running and its owner will
        // end it.
        if (dialog && !dialog->IsModal())
            delete dialog;
    }
    // The tree's items go with the window; their selection opens nothing any more.
    m_libraryPane->Tree()->Unbind(wxEVT_TREE_SEL_CHANGED, &CMainFrame::OnLessonSelected, this);
    // The manager has hooked itself into this frame's events and must let go before the frame is
    // destroyed.
    m_dockManager.UnInit();
}

// Makes the library and the open lesson and connects them with the view, the panes and the status
// bar. The callbacks hold `this` and look up members when they run, so some may name parts that
// are made later.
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
        // Goes through the command table rather than opening the tips here, so they wait for a
        // page call under way and are skipped when a close has been requested.
        if (m_settings.Values().isAutoShowHelp == 1)
            m_commands.Execute(ID_HELP);
    };
    m_library->WhenForgettingFolder([this](const wxTreeItemId& folder)
                                    { m_lesson->ForgetFolder(folder); });
    // A lesson without timed lines or without a playable recording can still be read; the
    // status bar says why the sentences stay silent.
    m_lesson->onLoaded = [this](const COpenLesson::LoadedLesson& lesson)
    {
        // The messages add up. A lesson with no timed lines and a missing recording shows both
        // sentences one after the other, while a lesson with nothing to report leaves the text
        // empty and the status bar shows the ready prompt.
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
    // The matching Unbind is in the destructor; the two must name the same event and method.
    m_libraryPane->Tree()->Bind(wxEVT_TREE_SEL_CHANGED, &CMainFrame::OnLessonSelected, this);
    // A folder named on the command line, or by a start handed over meanwhile, is opened
    // in place of the remembered lesson, or of the prompt for a first folder.
    m_view->SetLibraryHandlers([this](const std::vector<std::string>& a)
                               { m_library->AddLessonFolder(a[0], a[1], a[2], true); },
                               [this]
                               {
                                   // A false answer means no start folder took over, and the usual
                                   // step runs: SetPreMp3 here, the folder prompt in the handler
                                   // below.
                                   if (!m_library->ImportStartFolder())
                                       m_library->SetPreMp3();
                               },
                               [this]
                               {
                                   if (!m_library->ImportStartFolder())
                                       m_library->ImportFolder();
                               });
}

// Adds the window's own commands, then makes the tools that work on the open lesson, most of which
// take the command table too. Parts passed by reference must already exist, so study tools come
// before look-up, and dictation before the subscriptions to its attempts. Parts reached inside
// callbacks may come later, as m_dictation does for the find dialog. The keyboard comes last, when
// all that a key can reach is in place.
void CMainFrame::AddCommands()
{
    m_commands.Add(ID_IMPORT, [this] { m_library->ImportFolder(); });
    m_commands.Add(ID_SETTINGS,
                   [this] {
                       // The dialog gets a callback that shows the library and notes panes again,
                       // so a learner who closed them can have them back.
                       ShowSettingsDialog(this, {m_settings, [this] { ShowPanes(); }});
                   });
    m_commands.Add(ID_HELP,
                   [this]
                   {
                       // A window on its way out shows no tip.
                       if (m_closeRequested)
                           return;
                       // The tips run their own event loop, and a close can arrive inside it.
                       // While this flag is set, OnClose dismisses the tips and tries again later
                       // instead of storing under an open dialog.
                       m_showingTips = true;
                       ShowHelpTips(this, m_settings);
                       // Cleared once the tips have returned, or each later attempt to close would
                       // be put off again.
                       m_showingTips = false;
                   });
    m_commands.Add(ID_FIND,
                   [this]
                   {
                       ShowFindDialog(this, FindParts{*m_libraryPane->Tree(), *m_library, *m_lesson,
                                                      m_view->Page(), m_view->Engine(), m_settings,
                                                      [this](std::function<void()> work)
                                                      { m_view->Bridge().Post(std::move(work)); },
                                                      [this] { return m_dictation->IsOn(); }});
                   });
    m_looks.AddCommands(m_commands, [this](int id) { ApplyLook(id); });
    for (auto pane :
         {std::make_pair(ID_SHOW_LIBRARY, kLibraryPane), std::make_pair(ID_SHOW_NOTES, kNotesPane)})
    {
        // Keeping the bare pointer is fine because the pane names are constants that last as long
        // as the program. The check mark asks the dock manager each time, so a pane closed by its
        // own button shows unchecked as well.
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
    // The selection is asked of the study tools when it is needed, so they have to be made before
    // this part can be used. Posted work goes through the bridge, as for the other tools.
    m_lookUp = std::make_unique<CLookUp>(LookUpParts{
        m_commands, m_view->Page(), *m_notesPane, *m_lesson, *this,
        [this] { return m_studyTools->Selected(); },
        [this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); }});
    // This tool and the ones below report progress through the same kind of callback: a text is
    // shown in the status bar as UTF-8, and an empty text brings the ready prompt back.
    m_autoCalibration = std::make_unique<CAutoCalibration>(
        AutoCalibrationParts{
            m_commands, m_view->Page(), m_view->Sentences(), *m_lesson,
            [this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); },
            [this](const std::string& text)
            { SetStatusText(text.empty() ? wxString(kReady) : wxString::FromUTF8(text)); }},
        std::make_unique<CFFmpegDecoder>(), CPauseCache::DefaultFolder());
    // The voice is passed as a function and read from the settings on each call, so a voice
    // changed in the settings dialog counts without making this part again. The last callback
    // opens the selected lesson, without a report about a missing translation.
    m_textTiming = std::make_unique<CTextLessonTiming>(
        TextLessonParts{
            *m_libraryPane->Tree(), this,
            [this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); },
            [this](const std::string& text)
            { SetStatusText(text.empty() ? wxString(kReady) : wxString::FromUTF8(text)); },
            [this] { return m_settings.Values().speechVoice; },
            [this] { OpenSelectedLesson(false); }},
        std::make_unique<CFFmpegDecoder>(), std::make_unique<CEspeakSynthesiser>());
    // Set here and not in BuildLesson with the lesson's other callbacks, because the timing it
    // starts has only just been made.
    m_lesson->onUntimedText =
        [this](const wxTreeItemId& item, const std::string& folder, const std::string& title)
    { m_textTiming->Start(item, folder, title); };
    // A click on the status bar stops the timing of a text under way.
    m_statusBar->Bind(wxEVT_LEFT_DOWN,
                      [this](wxMouseEvent& event)
                      {
                          // With no timing to stop, the click goes on to the status bar's ordinary
                          // handling.
                          if (!m_textTiming->Cancel())
                              event.Skip();
                      });
    // Dictation covers and uncovers the translation through this callback, so it needs no
    // knowledge of the notes pane.
    m_dictation = std::make_unique<CDictation>(
        DictationParts{m_commands, m_view->Page(), *m_lesson, m_view->Engine(),
                       [this](bool covered) { m_notesPane->CoverTranslation(covered); }});
    m_view->onDictationTyped = [this](const std::string& start, const std::string& answer)
    { m_dictation->Typed(start, answer); };
    m_view->onDictationCheck = [this](const std::string& start, const std::string& answer)
    { m_dictation->Check(start, answer); };
    m_view->onDictationLine = [this](const std::string& start) { m_dictation->LineAt(start); };
    m_practice = std::make_unique<CPracticeTracker>(PracticeTrackerParts{
        m_commands, m_view->Engine(), *m_lesson, *m_library, m_view->Page(), this,
        [this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); }});
    // Each checked attempt is passed to the practice record by the sentence's start text and its
    // score. The tracker was made just above, so it is there before the first attempt can arrive.
    m_dictation->Attempts().Add([this](const DictationAttempt& attempt)
                                { m_practice->RecordDictation(attempt.startText, attempt.score); });
    // One object shared by shadowing, cards and the dictionary. The factories below capture their
    // own copies of the pointer, which keep it alive as long as any of them is held.
    const auto gui = std::make_shared<CWxGuiThread>();
    // Recorder, take player, encoder and decoder are handed over as factories rather than as
    // finished objects, so CShadowing decides when each is made and can make a fresh one each
    // time.
    m_shadowing = std::make_unique<CShadowing>(
        ShadowingParts{
            m_commands, m_view->Engine(), m_view->Player(), m_view->Sentences(), *m_lesson,
            m_view->Page(), *m_library, m_settings, this, gui,
            [this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); },
            [this](const std::string& text)
            { SetStatusText(text.empty() ? wxString(kReady) : wxString::FromUTF8(text)); }},
        ShadowingSound{[gui] { return MakeRecorder(gui); }, [gui] { return MakeTakePlayer(gui); },
                       [] { return MakeTakeEncoder(); },
                       [] { return std::make_unique<CFFmpegDecoder>(); }, LessonTakeFiles()});
    // The practice record hears of takes in three ways: a new take is recorded, kept takes are
    // listed for their sentence, and a deletion clears them. The deletion's flag is not used here.
    m_shadowing->Takes().Add([this](const std::string& startText)
                             { m_practice->RecordTake(startText); });
    m_shadowing->TakesKept().Add([this](const std::string& startText)
                                 { m_practice->ListKeptTakes(startText); });
    m_shadowing->TakesDeleted().Add([this](bool) { m_practice->ClearTakes(); });
    m_cards = std::make_unique<CCards>(
        CardsParts{m_commands, m_view->Engine(), m_view->Player(), *m_lesson, *m_notesPane, this,
                   gui,
                   [this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); },
                   [this](const std::string& text)
                   { SetStatusText(text.empty() ? wxString(kReady) : wxString::FromUTF8(text)); }},
        CCards::ProgramServices(this));
    // The search folders are worked out from the setting each time the service is called, and the
    // synthesiser and the player are made on request in the same way.
    m_dictionary = std::make_unique<CDictionaryLookUp>(
        DictionaryLookUpParts{
            m_commands, m_view->Page(), *m_notesPane, *m_lesson, m_settings, gui,
            [this](std::function<void()> work) { m_view->Bridge().Post(std::move(work)); },
            [this](const std::string& text)
            { SetStatusText(text.empty() ? wxString(kReady) : wxString::FromUTF8(text)); },
            [this] { return m_studyTools->Selected(); }},
        DictionaryServices{[](const std::string& settingFolder)
                           { return DictionarySearchFolders(settingFolder); },
                           []
                           {
                               // Made on the look-up thread, which reads Hunspell's dictionary now.
                               auto stemmer = std::make_unique<CEnglishStemmer>();
                               stemmer->Open();
                               return std::unique_ptr<IWordStemmer>(std::move(stemmer));
                           },
                           [] { return std::make_unique<CEspeakSynthesiser>(); },
                           [gui] { return MakeTakePlayer(gui); }});
    m_view->onLookUpWord = [this](const std::string& word, const std::string& place)
    { m_dictionary->LookUpWord(word, place); };
    m_view->onDictionaryNewWord = [this](const std::string& form)
    { m_dictionary->AddNewWord(form); };
    m_view->onDictionarySpeak = [this](const std::string& word) { m_dictionary->Speak(word); };
    // The key actions and the router come after every tool they lead to. The router keeps a
    // reference to the actions object, which must therefore outlive it.
    m_keyActions = std::make_unique<CLessonKeys>(m_commands, *m_view, *m_lesson, *m_notesPane);
    // While a dictation sentence is being written, ← replays that sentence; a false answer lets
    // the engine replay its current one.
    m_keyActions->replayElsewhere = [this] { return m_dictation->ReplaySentenceBeingWritten(); };
    m_keyActions->cancelWork = [this] { return m_textTiming->Cancel(); };
    m_keys = std::make_unique<CKeyboardRouter>(*this, *m_keyActions);
    // The frame's char hook was bound by the router's constructor; this adds the web view, which
    // handles its keys natively.
    m_keys->WatchWebView(*m_view->WebView());
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = new CMainToolBar(this);
    // The toolbar sends an empty prompt when there is nothing to explain, and the status bar
    // returns to its ready text.
    m_toolBar->showPrompt = [this](const wxString& prompt)
    { SetStatusText(prompt.empty() ? wxString(kReady) : prompt); };
    m_toolBar->onContextMenu = [this]
    {
        std::unique_ptr<wxMenu> menu = CreateWindowMenu();
        // PopupMenu returns after the menu has closed, so the menu can be freed when this callback
        // ends.
        PopupMenu(menu.get());
    };
    // With docking at the left and right turned off, the toolbar always stays horizontal when
    // docked.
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
    // Both panes take the command table by reference. Their close button only hides them, since
    // neither is marked to be destroyed on closing, so the window menu and ShowPanes can bring
    // them back.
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
    // Restore loads the stored layout without updating the manager, so nothing shows until the
    // Update at the end. Setting the captions in between avoids a moment with old ones.
    CFrameLayout::Restore(*this, m_dockManager);
    // The captions are the program's own, whatever the stored layout says.
    m_dockManager.GetPane(kToolBarPane).Caption("标准");
    m_dockManager.GetPane(kLibraryPane).Caption("目录");
    m_dockManager.GetPane(kNotesPane).Caption(" ");
    m_dockManager.Update();
}

// Gathers the window's parts for CFrameLook, which holds no references to them. The look commands
// and the constructor both come through here.
void CMainFrame::ApplyLook(int id)
{
    m_looks.Apply(id, {*this, m_dockManager, *m_toolBar, *m_statusBar, *m_notesPane});
}

// Built afresh each time the toolbar's context menu opens, and owned by the caller. The pane
// entries are check items and the looks are radio items in a submenu.
std::unique_ptr<wxMenu> CMainFrame::CreateWindowMenu()
{
    auto menu = std::make_unique<wxMenu>();
    AppendCommand(*menu, m_commands, ID_SHOW_LIBRARY, "目录", wxITEM_CHECK);
    AppendCommand(*menu, m_commands, ID_SHOW_NOTES, "全课译文 / 单句注释 / 生词", wxITEM_CHECK);
    menu->AppendSeparator();
    CFrameLook::AppendMenu(*menu, m_commands);
    return menu;
}

void CMainFrame::TogglePane(const char* name)
{
    // GetPane returns a reference into the manager, so the change is made in place and takes
    // effect with Update. The name has to be one of the registered panes.
    wxAuiPaneInfo& pane = m_dockManager.GetPane(name);
    pane.Show(!pane.IsShown());
    m_dockManager.Update();
}

void CMainFrame::OnLessonSelected(wxTreeEvent& event)
{
    // The selected item gets another chance before its lesson is opened, whether that happens at
    // once or through the queue.
    m_library->RetryUnavailable(event.GetItem());
    // A selection made while the page answers a call (the tree selects an item at idle
    // time) opens the lesson once that call is done, never in the middle of it.
    if (m_view->Bridge().IsWaiting())
        m_view->Bridge().Post([this] { OpenSelectedLesson(false); });
    else
        OpenSelectedLesson(false);
}

// Opens whatever the tree has selected when this runs. For a posted call that may be a later
// selection than the one that posted it.
void CMainFrame::OpenSelectedLesson(bool reportMissingTranslation)
{
    m_lesson->OpenSelected(reportMissingTranslation);
}

void CMainFrame::ShowPanes()
{
    // Shows both panes whatever their state; a pane already visible is left as it is.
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
    // The notes pane sets its font again after a change of the system's appearance. Skipping the
    // event lets wxWidgets pass the change on as usual.
    m_notesPane->UseRegularFont();
    event.Skip();
}

void CMainFrame::StopEngineTimers()
{
    m_view->Engine().StopTimers();
}

bool CMainFrame::SaveConfig()
{
    // The page builds the configuration document, so this must run while the bridge still works.
    // The key and the folders are read at this moment and thus describe the state at closing.
    return m_view->Config().Save(m_view->Engine().LessonKey(), m_library->FolderPaths());
}

void CMainFrame::StoreAnnotation()
{
    m_view->Engine().StoreAnnotation();
}

// May run several times for one close. While the page, an opening lesson or the tips are in the
// way, the event is vetoed and the retry timer set, and the timer's Close brings control back
// here. A close that cannot be vetoed skips the waiting and stores at once. Second starts are
// refused from the first attempt on.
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
        // Stays set through the retries, so a help command still in the queue shows no new tip in
        // between.
        m_closeRequested = true;
        // Only asks the dialogs to go; the retry finds m_showingTips cleared when ShowHelpTips has
        // returned.
        if (m_showingTips)
            DismissDialogs();
        event.Veto();
        m_closeRetry.StartOnce(kCloseRetryMs);
        return;
    }
    // Stopped before anything is stored, so no tick moves playback on between the steps below.
    StopEngineTimers();
    // The result is kept rather than acted on: a failed write does not hold the window open, and
    // the remaining steps still run.
    const bool configStored = SaveConfig();
    StoreAnnotation();
    const bool lessonStored = m_lesson->StoreAtClose();
    m_practice->StoreAtClose();
    // The snapshot for the next start is told whether both configuration and lesson were stored.
    // With the lesson failed and the configuration written, for example, it gets false.
    CQuickStart(CStartSnapshot::DefaultPath())
        .Keep(*m_lesson, m_view->Engine(), m_settings.Values(), GetConfigPath(),
              configStored && lessonStored);
    // Done while the window and its panes still exist, since their position and layout are read
    // from them.
    CFrameLayout::Save(*this, m_dockManager);

    // Comes after the last step that needs the page, above all SaveConfig, and before the window
    // is destroyed.
    m_view->Bridge().Shutdown();
    Destroy();
    // The frame is deleted at the next idle time; a close that came from a signal rather
    // than from a window event has to wake that up itself.
    wxWakeUpIdle();
}
