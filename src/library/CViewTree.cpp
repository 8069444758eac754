/*
 * Shows the library as a hidden root, folders below it and lessons below those. No item stores its
 * kind: the two tests tell it from the item's place in the tree. A lesson item also carries its
 * title on disk, so that files can be found even when the shown text differs.
 */
#include "CViewTree.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>

CViewTree::CViewTree(wxWindow* parent)
    : wxTreeCtrl(parent, kControlId, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE |
                     wxBORDER_NONE)
{
    const wxSize size(16, 16);
    auto* images = new wxImageList(size.x, size.y, true, 3);
    // The order of the Add() calls gives the indexes that the Image enum names, so the file icon
    // has to stay third to be IMAGE_LESSON (2).
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, size));
    // Assigning, unlike SetImageList(), makes the control the owner that deletes the list.
    AssignImageList(images);
    // Folders sit under one hidden root, so the tree can list any number of them.
    AddRoot(wxEmptyString);
}

bool CViewTree::IsFolderItem(const wxTreeItemId& item) const
{
    return item.IsOk() && GetItemParent(item) == GetRootItem();
}

bool CViewTree::IsLessonItem(const wxTreeItemId& item) const
{
    // The root needs its own test: it has no parent, so IsFolderItem() is false for it too.
    return item.IsOk() && item != GetRootItem() && !IsFolderItem(item);
}

namespace
{
/// The lesson's title as its files are named on disk.
class CLessonItemData : public wxTreeItemData
{
public:
    explicit CLessonItemData(std::string fileTitle) : fileTitle(std::move(fileTitle)) {}
    std::string fileTitle;
};
} // namespace

wxTreeItemId CViewTree::AppendLesson(const wxTreeItemId& folder, const std::string& fileTitle,
                                     const std::string& displayTitle)
{
    // The tree owns the data object and deletes it with the item.
    return AppendItem(folder, wxString::FromUTF8(displayTitle), IMAGE_LESSON, IMAGE_LESSON,
                      new CLessonItemData(fileTitle));
}

std::string CViewTree::FileTitleOf(const wxTreeItemId& lesson) const
{
    // An item without such data gives a null pointer, and its shown text serves as the title.
    const auto* data = dynamic_cast<CLessonItemData*>(GetItemData(lesson));
    return data ? data->fileTitle : GetItemText(lesson).utf8_string();
}
