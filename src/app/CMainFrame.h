#pragma once

#include "CUserSettings.h"
#include "CVisualLook.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/treebase.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CFileView;
class CKeyboardRouter;
class CLessonKeys;
class COutputWnd;
class CStatusBarEX;
class CVocarellView;
class wxAuiToolBar;
class wxMenu;

/// The program's one top-level window: the toolbar, the lesson view in the middle, the
/// library pane on the left, the notes pane at the bottom and the status bar with the
/// volume and speed sliders. It keeps the values that the program's parts share through it
/// and decides what is saved, and in which order, when it closes.
class CMainFrame : public wxFrame
{
public:
    /// Toolbar commands, in the toolbar's order.
    enum
    {
        ID_IMPORT = 32783,
        ID_SETTINGS = 32789,
        ID_BILINGUAL = 32791,
        ID_FIND = 32799,
        ID_SYNC = 32852,
        ID_HELP = 57670,
        ID_ABOUT = 32834,
    };
    /// Look commands: 205 to 219 each select a look.
    enum
    {
        ID_LOOK_FIRST = 205,
        ID_LOOK_LAST = 219,
    };
    /// Commands of the toolbar's context menu that show or hide a pane.
    enum
    {
        ID_SHOW_LIBRARY = 1301,
        ID_SHOW_NOTES = 1302,
    };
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

    /// Applies look `id` (205 to 219; any other value shows the Office 2007 look) and
    /// stores it as "ApplicationLook".
    void ApplyLook(int id);
    int LookId() const { return m_lookId; }
    const CVisualLook& Look() const { return m_look; }

    /// The docking hint flags of the look that dock panes "smartly".
    static constexpr unsigned kSmartDockingHints =
        wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_VENETIAN_BLINDS_HINT | wxAUI_MGR_HINT_FADE;
    /// The plain docking hint a new window starts with.
    static constexpr unsigned kPlainDockingHints = wxAUI_MGR_RECTANGLE_HINT;

    /// The folder of each imported folder item of the library tree, keyed by the item's
    /// id; the values are the folder list saved in the configuration.
    std::map<void*, std::string> m_folderMap;
    /// The folder item to expand and the lesson item to select once the tree is filled
    /// at start.
    wxTreeItemId m_preselectFolderItem;
    wxTreeItemId m_preselectLessonItem;
    /// The full path of the open lesson's data file; empty with no lesson open.
    std::string m_currentLessonDataPath;
    /// The number (from 1) of the next usage tip to show.
    std::int32_t HelpCode = 1;
    /// 1: show a usage tip once the library has been loaded at start.
    std::int32_t IsAutoShowHelp = 1;

    /// The toolbar's context menu: the two panes, shown or hidden, and the looks, the
    /// current one marked. With no menu bar, this is where a closed pane comes back.
    std::unique_ptr<wxMenu> CreateWindowMenu();

    /// Stores the open lesson into its data file.
    void SaveLessonData();

    /// Opens the lesson selected in the library tree: stores the open one while a sentence
    /// of it is current, reads the new one's lyric and data files, renders it and loads
    /// its recording. Selecting a folder item only stores and stops.
    void OpenSelectedLesson(bool reportMissingTranslation);

    /// Adds a folder of lessons to the library after checking that it exists, that no
    /// folder of the same name is there yet and that it holds LRC files. The remembered
    /// folder and lesson choose the items to reselect at start.
    void AddLessonFolder(const std::string& path, const std::string& rememberedFolder,
                         const std::string& rememberedLesson);

    /// Asks for a folder and adds it.
    void ImportFolder();

    /// Takes the settings read from the configuration at start: each goes to the part of
    /// the program that keeps it and is applied there.
    void ApplyUserSettings(const CUserSettings& settings);
    /// The settings as they stand now, as the configuration stores them at close.
    CUserSettings CurrentUserSettings() const;
    /// Gives the notes editors, the library tree and the lesson page the background colour
    /// of the view's BgColor setting.
    void ApplyBackgroundColor();

    /// Drops a folder item that the library pane is removing from the folder map and from
    /// every place that refers to its items.
    void ForgetFolder(const wxTreeItemId& folder);

    /// Reopens the lesson remembered at start by selecting it in the tree.
    void SetPreMp3();

    /// How a folder is chosen for import (a folder browser; tests answer themselves).
    std::function<std::string()> chooseFolder;

    /// Bilingual display: each sentence shown with its translation line.
    bool m_comparison = false;

private:
    void BuildToolBar();
    void BuildPanes();
    void RestoreLayout();
    void SaveLayout();
    void ShowPrompt(const wxString& text);

    void OnToolBarMotion(wxMouseEvent& event);
    void OnToolBarLeave(wxMouseEvent& event);
    void OnLook(wxCommandEvent& event);
    void OnShowPane(wxCommandEvent& event);
    void OnViewCommand(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnBilingual(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnSystemColours(wxSysColourChangedEvent& event);
    void OnClose(wxCloseEvent& event);

    void OpenLesson(const wxTreeItemId& item, const std::string& folderPath,
                    bool reportMissingTranslation);

    // What closing saves, in this order.
    void StopEngineTimers();
    void SaveConfig();
    void StoreAnnotation();

    wxAuiManager m_dockManager;
    wxAuiToolBar* m_toolBar = nullptr;
    CStatusBarEX* m_statusBar = nullptr;
    CFileView* m_libraryPane = nullptr;
    COutputWnd* m_notesPane = nullptr;
    CVocarellView* m_view = nullptr;
    int m_lookId = CVisualLook::kDefaultId;
    int m_office2007Style = CVisualLook::kOffice2007Blue;
    CVisualLook m_look;
    wxString m_shownPrompt;
    std::unique_ptr<CLessonKeys> m_keyActions;
    std::unique_ptr<CKeyboardRouter> m_keys;
};
