#pragma once

#include "CCommandTable.h"
#include "CFrameLook.h"
#include "CMainToolBar.h"
#include "CSettingsModel.h"
#include "CommandIds.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

class CAutoCalibration;
class CCards;
class CDictation;
class CDictionaryLookUp;
class CFileView;
class CLookUp;
class CKeyboardRouter;
class CLessonKeys;
class CLessonLibrary;
class COpenLesson;
class COutputWnd;
class CPracticeTracker;
class CSecondStarts;
class CShadowing;
class CStatusBarEX;
class CStudyTools;
class CSyncFields;
class CTextLessonTiming;
class CVocarellView;
class wxAuiToolBar;
class wxMenu;
class wxTreeEvent;

/// The program's one top-level window: the toolbar, the lesson view in the middle, the
/// library pane on the left, the notes pane at the bottom and the status bar with the
/// volume and speed sliders. It builds the program's parts, wires them to each other and
/// decides what is saved, and in which order, when it closes.
class CMainFrame : public wxFrame
{
public:
    /// Pane names in the stored layout.
    static const char* const kToolBarPane;
    static const char* const kLibraryPane;
    static const char* const kNotesPane;

    CMainFrame();
    ~CMainFrame() override;

    CVocarellView* View() const { return m_view; }
    wxAuiToolBar* ToolBar() const { return m_toolBar; }
    CStatusBarEX* StatusBarEX() const { return m_statusBar; }
    CFileView* LibraryPane() const { return m_libraryPane; }
    COutputWnd* NotesPane() const { return m_notesPane; }
    wxAuiManager& DockManager() { return m_dockManager; }
    /// The learner's settings.
    CSettingsModel& Settings() { return m_settings; }
    /// The program's commands: toolbar, menus and keys.
    CCommandTable& Commands() { return m_commands; }
    CLessonLibrary& Library() { return *m_library; }
    COpenLesson& Lesson() { return *m_lesson; }
    CStudyTools& StudyTools() { return *m_studyTools; }
    CSyncFields& SyncFields() { return *m_syncFields; }
    CLookUp& LookUp() { return *m_lookUp; }
    CAutoCalibration& AutoCalibration() { return *m_autoCalibration; }
    CDictation& Dictation() { return *m_dictation; }
    CPracticeTracker& Practice() { return *m_practice; }
    CShadowing& Shadowing() { return *m_shadowing; }
    CTextLessonTiming& TextLessonTiming() { return *m_textTiming; }
    CCards& Cards() { return *m_cards; }
    CDictionaryLookUp& Dictionary() { return *m_dictionary; }
    /// What later starts of the program hand over to this window.
    CSecondStarts& SecondStarts() { return *m_secondStarts; }

    /// Applies look `id` (205 to 219; any other value shows the Office 2007 look) and
    /// stores it as "ApplicationLook".
    void ApplyLook(int id);
    int LookId() const { return m_looks.Id(); }
    const CVisualLook& Look() const { return m_looks.Look(); }

    /// The docking hint flags of the look that dock panes "smartly".
    static constexpr unsigned kSmartDockingHints = CFrameLook::kSmartDockingHints;
    /// The plain docking hint a new window starts with.
    static constexpr unsigned kPlainDockingHints = wxAUI_MGR_RECTANGLE_HINT;

    /// The toolbar's context menu: the two panes, shown or hidden, and the looks, the
    /// current one marked. With no menu bar, this is where a closed pane comes back.
    std::unique_ptr<wxMenu> CreateWindowMenu();

    /// Stores the open lesson into its data file.
    void SaveLessonData();

    /// Opens the lesson selected in the library tree (see COpenLesson::OpenSelected).
    void OpenSelectedLesson(bool reportMissingTranslation);

    /// Shows the notes pane and then the library pane, also after the learner closed them.
    void ShowPanes();

private:
    void BuildToolBar();
    void BuildPanes();
    void BuildLesson();
    void AddCommands();
    void RestoreLayout();

    void TogglePane(const char* name);
    void OnLessonSelected(wxTreeEvent& event);
    void OnSystemColours(wxSysColourChangedEvent& event);
    void OnClose(wxCloseEvent& event);

    // What closing saves, in this order.
    void StopEngineTimers();
    /// False when the configuration should have been written and was not.
    bool SaveConfig();
    void StoreAnnotation();

    // Built first: the panes add their commands, and every part follows the settings.
    CCommandTable m_commands;
    CSettingsModel m_settings;
    wxAuiManager m_dockManager;
    CMainToolBar* m_toolBar = nullptr;
    CStatusBarEX* m_statusBar = nullptr;
    CFileView* m_libraryPane = nullptr;
    COutputWnd* m_notesPane = nullptr;
    CVocarellView* m_view = nullptr;
    bool m_showingTips = false;
    /// A close was put off; it comes back until the window can close.
    bool m_closeRequested = false;
    CFrameLook m_looks;
    std::unique_ptr<CLessonLibrary> m_library;
    std::unique_ptr<COpenLesson> m_lesson;
    std::unique_ptr<CSecondStarts> m_secondStarts;
    std::unique_ptr<CStudyTools> m_studyTools;
    std::unique_ptr<CSyncFields> m_syncFields;
    std::unique_ptr<CLookUp> m_lookUp;
    std::unique_ptr<CAutoCalibration> m_autoCalibration;
    std::unique_ptr<CDictation> m_dictation;
    std::unique_ptr<CPracticeTracker> m_practice;
    std::unique_ptr<CShadowing> m_shadowing;
    std::unique_ptr<CTextLessonTiming> m_textTiming;
    std::unique_ptr<CCards> m_cards;
    std::unique_ptr<CDictionaryLookUp> m_dictionary;
    std::unique_ptr<CLessonKeys> m_keyActions;
    std::unique_ptr<CKeyboardRouter> m_keys;
    /// Tries a put-off close again.
    wxTimer m_closeRetry;
    static constexpr int kCloseRetryMs = 50;
};
