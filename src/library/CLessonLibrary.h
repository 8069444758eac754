#pragma once

#include <wx/treebase.h>

#include <functional>
#include <map>
#include <set>
#include <string>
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

    /// A folder named when the program was started, and the lesson to open in it ("" for
    /// its first): once the library is filled at start, it is imported (with the checks
    /// and messages of an import) and the lesson opened, in place of the remembered one.
    void OpenAtStart(const std::string& folder, const std::string& lesson);
    /// Imports the folder named at start and selects its lesson; returns false, leaving
    /// the start as usual, when there is none or the folder could not be imported.
    bool ImportStartFolder();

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
    /// Told of a folder item that is about to be removed, so nothing keeps its items.
    std::function<void(const wxTreeItemId& folder)> onForgetFolder;

private:
    void ForgetFolder(const wxTreeItemId& folder);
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
    std::string m_startFolder;
    std::string m_startLesson;
};
