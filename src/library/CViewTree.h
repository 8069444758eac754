#pragma once

#include <wx/treectrl.h>

#include <string>

/// The lesson tree of the library pane: folders with their lessons under them.
class CViewTree : public wxTreeCtrl
{
public:
    /// The tree's control identifier; its selection changes open lessons.
    static constexpr int kControlId = 4;
    /// Images of the tree's image list.
    enum Image
    {
        IMAGE_FOLDER = 0,
        IMAGE_UNUSED = 1,
        IMAGE_LESSON = 2,
    };

    explicit CViewTree(wxWindow* parent);

    /// A folder of the library (a child of the hidden root).
    bool IsFolderItem(const wxTreeItemId& item) const;
    /// A lesson under a folder.
    bool IsLessonItem(const wxTreeItemId& item) const;

    /// Adds a lesson under `folder`. It shows `displayTitle` and keeps `fileTitle`, the
    /// title as the lesson's files are named on disk (the two differ for a name that is
    /// not UTF-8).
    wxTreeItemId AppendLesson(const wxTreeItemId& folder, const std::string& fileTitle,
                              const std::string& displayTitle);
    /// The title as the lesson's files are named on disk.
    std::string FileTitleOf(const wxTreeItemId& lesson) const;
};
