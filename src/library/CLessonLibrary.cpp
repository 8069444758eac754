#include "CLessonLibrary.h"

#include "CFileView.h"
#include "CMessageBox.h"
#include "CViewTree.h"
#include "LegacyCodePage.h"
#include "LessonFolder.h"

#include <wx/dirdlg.h>

CLessonLibrary::CLessonLibrary(CFileView& pane, wxWindow* parent)
    : m_tree(*pane.Tree()), m_parent(parent)
{
    chooseFolder = [parent]
    {
        wxDirDialog dialog(parent, "选择包括mp3的文件夹,mp3必须包含lrc文件");
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
    };
    pane.importFolder = [this] { ImportFolder(); };
    pane.folderPath = [this](const wxTreeItemId& folder) { return FolderPathOf(folder); };
    pane.forgetFolder = [this](const wxTreeItemId& folder) { ForgetFolder(folder); };
}

void CLessonLibrary::ImportFolder()
{
    const std::string path = chooseFolder();
    if (!path.empty())
        AddLessonFolder(path, "", "");
}

void CLessonLibrary::AddLessonFolder(const std::string& path, const std::string& rememberedFolder,
                                     const std::string& rememberedLesson)
{
    const std::string name = FolderDisplayName(path);
    const LessonFolderListing listing = ListLessonFolder(path);
    if (!listing.exists)
    {
        CMessageBox::Notice(
            wxString::FromUTF8("上次导入的\"" + name + "\"文件夹已被用户删除、移动位置或重命名!"),
            m_parent);
        return;
    }
    for (const auto& entry : m_folderMap)
    {
        if (FolderDisplayName(entry.second) == name)
        {
            CMessageBox::Notice("不能导入相同名称的文件夹，请将文件夹重命名后再导入!", m_parent);
            return;
        }
    }
    if (!listing.hasLyricEntries)
    {
        CMessageBox::Notice("此文件夹不包含lrc文件!", m_parent);
        return;
    }

    const wxTreeItemId folder = m_tree.AppendItem(m_tree.GetRootItem(), wxString::FromUTF8(name),
                                                  CViewTree::IMAGE_FOLDER, CViewTree::IMAGE_FOLDER);
    m_tree.SetItemBold(folder);
    m_folderMap[folder.GetID()] = path;
    const bool remembered = name == rememberedFolder;
    if (remembered)
        m_preselectFolderItem = folder;
    const std::string codePage = LegacyCodePage();
    for (const std::string& title : listing.titles)
    {
        const std::string shown = DisplayFileName(title, codePage);
        const wxTreeItemId lesson = m_tree.AppendLesson(folder, title, shown);
        if (remembered && shown == rememberedLesson)
            m_preselectLessonItem = lesson;
    }
}

void CLessonLibrary::ForgetFolder(const wxTreeItemId& folder)
{
    m_folderMap.erase(folder.GetID());
    if (onForgetFolder)
        onForgetFolder(folder);
    auto inFolder = [&](const wxTreeItemId& item)
    { return item.IsOk() && (item == folder || m_tree.GetItemParent(item) == folder); };
    if (inFolder(m_preselectFolderItem) || inFolder(m_preselectLessonItem))
    {
        m_preselectFolderItem.Unset();
        m_preselectLessonItem.Unset();
    }
}

void CLessonLibrary::SetPreMp3()
{
    if (!m_preselectFolderItem.IsOk() || !m_preselectLessonItem.IsOk())
        return;
    m_tree.Expand(m_preselectFolderItem);
    m_tree.SelectItem(m_preselectLessonItem);
}

std::string CLessonLibrary::FolderPathOf(const wxTreeItemId& folder) const
{
    const auto entry = m_folderMap.find(folder.GetID());
    return entry == m_folderMap.end() ? std::string() : entry->second;
}

std::vector<std::string> CLessonLibrary::FolderPaths() const
{
    std::vector<std::string> folders;
    for (const auto& entry : m_folderMap)
        folders.push_back(entry.second);
    return folders;
}
