#pragma once

#include "CLessonSentences.h"

#include <wx/timer.h>
#include <wx/treebase.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CClickToReadEngine;
class CLessonLibrary;
class CLessonPage;
class COutputWnd;
class CSentenceTable;
class CSettingsModel;
class CViewTree;
class wxWindow;

/// The parts of the program an open lesson spreads over.
struct LessonParts
{
    CViewTree& tree;
    CLessonLibrary& library;
    CLessonPage& page;
    CClickToReadEngine& engine;
    CSentenceTable& sentences;
    COutputWnd& notes;
    CSettingsModel& settings;
    /// Message boxes open over it.
    wxWindow* parent;
    /// Runs work through the page bridge's queue.
    std::function<void(std::function<void()>)> post;
};

/// The lesson that is open: its tree item, its three files and what the learner added to
/// it. Opening reads the lyric and data files, renders the lesson and loads its recording;
/// storing writes the data file from the sentences and the notes editors.
class COpenLesson
{
public:
    /// How long after the first unsaved change the lesson is stored by itself.
    static constexpr int kAutosaveDelayMs = 2000;

    explicit COpenLesson(const LessonParts& parts);

    /// Opens the lesson selected in the library tree: stores the open one while a sentence
    /// of it is current, reads the new one's lyric and data files, renders it and loads
    /// its recording. Selecting a folder item only stores and stops.
    void OpenSelected(bool reportMissingTranslation);

    /// Writes the open lesson's data file when the learner has changed something since it
    /// was opened or last stored; nothing before a lesson was opened, nothing while one is
    /// being opened. A failed write is reported once until a write succeeds
    /// again; what the learner wrote stays in memory, and the next store tries again.
    void Store();
    /// Opens the open lesson again in a page that was loaded anew, after storing what the
    /// program holds of it.
    void Reopen();
    /// The last store of the program's run: a failure is reported even when it was before.
    /// False when the data file could not be made to hold what the program holds of the
    /// lesson; true when it does, or when there was no lesson to store.
    bool StoreAtClose();

    /// Something the learner added to the lesson changed: the lesson is stored a moment
    /// later by itself, and when it is left.
    void MarkChanged();
    /// Whether something changed since the lesson was opened or last stored.
    bool HasChanges() const { return m_changed; }
    /// True while a lesson is being opened (message boxes can show in between).
    bool IsOpening() const { return m_opening; }

    /// The library tree item of the open lesson (PageUp and PageDown start from it).
    const wxTreeItemId& Item() const { return m_item; }
    /// A folder is leaving the library: the open lesson stays open, but has no item to move
    /// on from when it lay in that folder.
    void ForgetFolder(const wxTreeItemId& folder);
    /// Selects the lesson before or after the open one in its folder; nothing at either end.
    void SelectNeighbour(bool next);

    /// The full path of the open lesson's data file; empty with no lesson open.
    const std::string& DataPath() const { return m_dataPath; }
    /// The full path of the open lesson's recording when it can be played; else empty.
    const std::string& RecordingPath() const { return m_recordingPath; }
    /// The full path of the open lesson's script (LRC or subtitles); empty with none open.
    const std::string& ScriptPath() const { return m_scriptPath; }
    /// The folder and the title (the script's name on disk without its extension) that
    /// the open lesson's files were found by; empty with none open.
    const std::string& FolderPath() const { return m_folderPath; }
    const std::string& Title() const { return m_title; }

    /// The open lesson's sentences, read when it opened, with the translation lines shown
    /// then; none with no lesson open.
    const CLessonSentences& Sentences() const { return m_sentences; }

    /// Names one opening of a lesson: it grows by one at each open, the same lesson opened
    /// again included, and is 0 before any lesson opened. Work begun for the open lesson
    /// keeps it, and finds by it whether that lesson is still the one open.
    std::uint64_t Serial() const { return m_serial; }
    /// Whether a lesson is open.
    bool IsOpen() const { return m_serial != 0; }
    /// Adds a listener told each time a lesson has opened, once everything in it is shown
    /// and its recording loaded; Serial() is already the new lesson's.
    void WhenOpened(std::function<void()> listener)
    {
        m_openedListeners.push_back(std::move(listener));
    }
    /// Adds a listener told when the open lesson is left for another, once the next one's
    /// script has been read and before anything of the open one gives way; Serial() is
    /// still the one that closes. A lesson that cannot be read leaves the open one open.
    void WhenClosed(std::function<void()> listener)
    {
        m_closedListeners.push_back(std::move(listener));
    }

    /// What a lesson that has just opened lacks.
    struct LoadedLesson
    {
        std::string lyricPath;
        /// False when the lyric file has no timed line.
        bool hasSentences = true;
        /// How many cues of a subtitle script were passed over as broken.
        int brokenCues = 0;
        /// The recording's path when it cannot be played, else "".
        std::string unplayableRecording;
    };
    /// Told once a lesson has opened.
    std::function<void(const LoadedLesson& lesson)> onLoaded;
    /// Told instead of opening a lesson that has a text and no script yet (its item, folder
    /// and title); the lesson that was open stays. Without it such a lesson opens empty.
    std::function<void(const wxTreeItemId& item, const std::string& folder,
                       const std::string& title)>
        onUntimedText;
    /// Adds a listener told each time a lesson has been rendered in the page, before its
    /// new words are coloured: everything in it is shown.
    void WhenRendered(std::function<void()> listener)
    {
        m_renderedListeners.push_back(std::move(listener));
    }
    /// Told each time a rendered lesson has had its new words coloured, the last step of
    /// rendering.
    std::function<void()> onColoured;
    /// Told of the lesson's caption: its lyric file's title, or the lesson's name when the
    /// file has none.
    std::function<void(const std::string& caption)> onCaption;

private:
    /// Opens the lesson of `item` when it is one; the notes font is applied again in any
    /// case.
    void OpenItem(const wxTreeItemId& item, bool reportMissingTranslation);
    void Open(const wxTreeItemId& item, const std::string& folderPath,
              bool reportMissingTranslation);
    /// Hands the stored data to the page; a file the program cannot use is kept aside.
    std::string LoadStoredData();
    void KeepAside(const std::string& problem);
    /// Whether the data file now holds the lesson (see StoreAtClose()).
    bool Write(bool reportAgain);
    void OnAutosave(wxTimerEvent& event);

    LessonParts m_parts;
    wxTreeItemId m_item;
    std::string m_dataPath;
    std::string m_recordingPath;
    std::string m_scriptPath;
    std::string m_folderPath;
    std::string m_title;
    CLessonSentences m_sentences;
    std::uint64_t m_serial = 0;
    /// How many lessons were opened: the next open's serial is one more.
    std::uint64_t m_opens = 0;
    bool m_changed = false;
    bool m_opening = false;
    /// A data file that could not be used nor moved aside: it is never written over.
    bool m_keepFile = false;
    /// A failed write was reported; the next failures are not, until a write succeeds.
    bool m_failureReported = false;
    wxTimer m_autosave;
    std::vector<std::function<void()>> m_renderedListeners;
    std::vector<std::function<void()>> m_openedListeners;
    std::vector<std::function<void()>> m_closedListeners;
};
