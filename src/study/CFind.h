#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include <functional>
#include <string>

class CClickToReadEngine;
class CLessonLibrary;
class CLessonPage;
class COpenLesson;
class CSettingsModel;
class CViewTree;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

/// The parts of the program a search through the lessons acts on.
struct FindParts
{
    CViewTree& tree;
    CLessonLibrary& library;
    COpenLesson& lesson;
    CLessonPage& page;
    CClickToReadEngine& engine;
    CSettingsModel& settings;
    /// Runs work through the page bridge's queue.
    std::function<void(std::function<void()>)> post;
    /// Whether the lessons' texts are covered (dictation): a search then finds nothing.
    std::function<bool()> textsCovered;
};

/// "查找": looks for a word or sentence in the lessons before or after the open one in its
/// folder and opens the first lesson that holds it, with every occurrence coloured.
///
/// The lessons passed over are read and matched in the host, never rendered: the search
/// goes on a slice at a time from a timer, so the window keeps painting, the dialog shows
/// which lesson of how many it is at, and Escape or the close box stop it. Escape hides
/// the dialog and keeps the text coloured in the lessons opened later; the close box ends
/// the colouring. From the dialog's showing to its closing a newly opened lesson does not
/// start playing by itself.
class CFind : public wxDialog
{
public:
    enum
    {
        ID_EDIT = 1013,
        ID_PREVIOUS = 1021,
        ID_NEXT = 1022,
        ID_RETURN = 1023,
        ID_WHOLE_WORD = 1030,
    };

    CFind(wxWindow* owner, const FindParts& parts);
    ~CFind() override;

    /// Shows the dialog with the page's selected text in the edit, remembers the lesson
    /// selected in the tree as the one "返回到当前课" goes back to, and keeps newly opened
    /// lessons from playing by themselves until the dialog is closed.
    void ShowForSelection();

    /// Searches the lessons after (`forward`) or before the open one for the edit's text.
    void Search(bool forward);
    /// Selects the lesson the dialog was last shown over.
    void ReturnToLesson();
    /// A folder is leaving the library: its lessons are no longer gone back to, and a
    /// search through it stops.
    void ForgetFolder(const wxTreeItemId& folder);

    const std::string& SearchText() const { return m_searchText; }
    bool Searching() const { return m_timer.IsRunning() || m_searching; }
    /// The progress line under the buttons.
    wxString Progress() const;

    /// Told when a search has ended, found or not, or was stopped.
    std::function<void()> onSearchEnded;

private:
    void SearchSlice();
    void ShowProgress();
    void Finish(const wxTreeItemId& found);
    void StopSearch(const wxString& why);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    wxTreeItemId Sibling(const wxTreeItemId& item) const;

    FindParts m_parts;
    wxTextCtrl* m_edit = nullptr;
    wxCheckBox* m_wholeWord = nullptr;
    wxStaticText* m_progress = nullptr;
    std::string m_searchText;
    wxTreeItemId m_returnItem;

    // The search under way.
    wxTimer m_timer;
    bool m_searching = false;
    bool m_forward = true;
    wxTreeItemId m_next;
    wxTreeItemId m_folder;
    std::string m_folderPath;
    int m_examined = 0;
    int m_total = 0;
    std::string m_unreadable;
    int m_unreadableCount = 0;
};

/// Shows the program's one find dialog over the page's selected text (see
/// CFind::ShowForSelection), creating it over `parent` the first time; it goes with
/// `parent`.
CFind& ShowFindDialog(wxWindow* parent, const FindParts& context);
/// The find dialog, once it has been shown; none after it went with its parent.
CFind* FindDialogInstance();
