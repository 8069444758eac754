#pragma once

#include <wx/treebase.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CFileView;
class CViewTree;
class wxWindow;

/// The learner's library: the imported folders shown in the library pane's tree, each
/// with its lessons, and the lesson to reopen at start.
class CLessonLibrary
{
public:
    /// `pane` shows the library; message boxes open over `parent`.
    CLessonLibrary(CFileView& pane, wxWindow* parent);

    /// Adds a folder of lessons after checking that it exists, that no folder of the same
    /// name is there yet and that it holds LRC files. The remembered folder and lesson
    /// choose the items to reselect at start.
    ///
    /// A folder of the configuration that is missing (an unmounted drive) stays in the
    /// library, marked as unavailable, and its lessons come back once it is there again.
    void AddLessonFolder(const std::string& path, const std::string& rememberedFolder,
                         const std::string& rememberedLesson, bool fromConfiguration = false);
    /// Lists the lessons of an unavailable folder item once its folder is there again.
    void RetryUnavailable(const wxTreeItemId& folder);
    /// Whether a folder item stands for a folder that was missing.
    bool IsUnavailable(const wxTreeItemId& folder) const;
    /// Asks for a folder and adds it; the new folder is expanded and its first lesson
    /// opened.
    void ImportFolder();
    /// Where the folder browser starts: the parent of the folder imported last, or the
    /// home folder when there is none or it is gone.
    std::string ImportStartPath() const;
    /// Reopens the lesson remembered at start by selecting it in the tree.
    void SetPreMp3();

    /// A folder named when the program was started, or by a later start that handed it
    /// over, and the lesson to open in it ("" for its first). Until the library is filled
    /// at start it waits, and is then opened in place of the remembered lesson.
    void OpenAtStart(const std::string& folder, const std::string& lesson);
    /// Imports the folders waiting to be opened, in turn (with the checks and messages of
    /// an import), and selects the lesson of the last one that could be; returns false,
    /// leaving the start as usual, when there is none or none could be imported.
    bool ImportStartFolder();
    /// Whether the library has been filled at start (ImportStartFolder has run).
    bool IsFilled() const { return m_filled; }

    /// The folder of a folder item; "" for any other item.
    std::string FolderPathOf(const wxTreeItemId& folder) const;
    /// The folders of the library, as the configuration stores them.
    std::vector<std::string> FolderPaths() const;
    /// Each folder item's id with its folder.
    const std::map<void*, std::string>& FolderMap() const { return m_folderMap; }
    const wxTreeItemId& PreselectFolderItem() const { return m_preselectFolderItem; }
    const wxTreeItemId& PreselectLessonItem() const { return m_preselectLessonItem; }

    /// How a folder is chosen for import, starting in the given folder (a folder browser;
    /// tests answer themselves).
    std::function<std::string(const std::string& startPath)> chooseFolder;
    /// Adds a listener told of a folder item that is about to be removed with its lessons:
    /// whatever holds items of the library lets go of those.
    void WhenForgettingFolder(std::function<void(const wxTreeItemId& folder)> listener)
    {
        m_forgetListeners.push_back(std::move(listener));
    }

private:
    void ForgetFolder(const wxTreeItemId& folder);
    /// The item of the library's folder that is `path`, however it is named; none when the
    /// library has no such folder.
    wxTreeItemId FolderItemOf(const std::string& path) const;
    void AddLessons(const wxTreeItemId& folder, const std::vector<std::string>& titles,
                    const std::string& rememberedLesson);

    CViewTree& m_tree;
    wxWindow* m_parent;
    /// The folder of each folder item, keyed by the item's id.
    std::map<void*, std::string> m_folderMap;
    /// The folder item to expand and the lesson item to select once the tree is filled
    /// at start.
    wxTreeItemId m_preselectFolderItem;
    wxTreeItemId m_preselectLessonItem;
    /// The ids of folder items whose folder was missing.
    std::set<void*> m_unavailable;
    /// The folders waiting to be opened, each with its lesson.
    std::vector<std::pair<std::string, std::string>> m_startFolders;
    bool m_filled = false;
    std::vector<std::function<void(const wxTreeItemId& folder)>> m_forgetListeners;
};
