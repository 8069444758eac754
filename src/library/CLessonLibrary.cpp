/*
 * Keeps the tree's folder items and the paths behind them in step, with the item's id as the key
 * for both the path map and the set of unavailable folders. A folder chosen in the dialog and one
 * named at start both go through AddLessonFolder, which makes its checks before it touches the
 * tree. It returns nothing, so its callers look at the tree or the map afterwards to learn whether
 * the folder was taken. The preselected items are only noted while folders are added; SetPreMp3 or
 * ImportStartFolder selects a lesson later.
 */
#include "CLessonLibrary.h"

#include "CFileView.h"
#include "CMessageBox.h"
#include "CViewTree.h"
#include "LegacyCodePage.h"
#include "LessonFolder.h"

#include <wx/dirdlg.h>
#include <wx/utils.h>

#include <filesystem>

CLessonLibrary::CLessonLibrary(CFileView& pane, wxWindow* parent)
    : m_tree(*pane.Tree()), m_parent(parent)
{
    chooseFolder = [parent](const std::string& startPath)
    {
        // A browser with no folder to start in opens on the recent files, where a folder
        // can neither be chosen nor a typed path followed.
        wxDirDialog dialog(parent, "选择包括mp3的文件夹,mp3必须包含lrc文件",
                           wxString::FromUTF8(startPath));
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
    };
    // These callbacks hold this object's address, so it must live for as long as the pane may call
    // them.
    pane.importFolder = [this] { ImportFolder(); };
    pane.folderPath = [this](const wxTreeItemId& folder) { return FolderPathOf(folder); };
    pane.forgetFolder = [this](const wxTreeItemId& folder) { ForgetFolder(folder); };
}

void CLessonLibrary::ImportFolder()
{
    const std::string path = chooseFolder(ImportStartPath());
    // A cancelled dialog gives an empty path.
    if (path.empty())
        return;
    const wxTreeItemId root = m_tree.GetRootItem();
    const std::size_t before = m_tree.GetChildrenCount(root, false);
    AddLessonFolder(path, "", "");
    // An unchanged number of top-level items means the folder was refused and the user has been
    // told why. Otherwise the new one is the last child, as folders are appended.
    if (m_tree.GetChildrenCount(root, false) == before)
        return;
    // The learner imported the folder to study it: it opens at its first lesson.
    const wxTreeItemId folder = m_tree.GetLastChild(root);
    m_tree.Expand(folder);
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree.GetFirstChild(folder, cookie);
    if (first.IsOk())
        m_tree.SelectItem(first);
}

std::string CLessonLibrary::ImportStartPath() const
{
    const wxTreeItemId root = m_tree.GetRootItem();
    const wxTreeItemId last = root.IsOk() ? m_tree.GetLastChild(root) : wxTreeItemId();
    std::string folder = last.IsOk() ? FolderPathOf(last) : std::string();
    // Without this, "/music/unit1/" would have "/music/unit1" as its parent instead of "/music". A
    // lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
    // With an empty library the parent is empty too, and the home folder is used. The error
    // argument makes a failed check count as no folder instead of throwing.
    if (!parent.empty() && std::filesystem::is_directory(parent, error))
        return parent.string();
    return wxGetHomeDir().utf8_string();
}

namespace
{
const wxColour kUnavailableColour(128, 128, 128);
const char* const kUnavailableMark = "（找不到文件夹）";
} // namespace

void CLessonLibrary::AddLessonFolder(const std::string& path, const std::string& rememberedFolder,
                                     const std::string& rememberedLesson, bool fromConfiguration)
{
    const std::string name = FolderDisplayName(path);
    const LessonFolderListing listing = ListLessonFolder(path);
    if (!listing.exists)
    {
        CMessageBox::Notice(
            wxString::FromUTF8("上次导入的\"" + name + "\"文件夹已被用户删除、移动位置或重命名!"),
            m_parent);
        // Only a folder from the configuration goes on from here when it is missing; the lyric
        // check below then passes over it, since there is nothing to list.
        if (!fromConfiguration)
            return;
    }
    for (const auto& entry : m_folderMap)
    {
        // Names are compared, not paths, so two different folders with the same display name
        // clash. The name is taken from the stored path, not from the item's text, so the mark on
        // an unavailable folder does not hide a duplicate.
        if (FolderDisplayName(entry.second) == name)
        {
            CMessageBox::Notice("不能导入相同名称的文件夹，请将文件夹重命名后再导入!", m_parent);
            return;
        }
    }
    if (listing.exists && !listing.hasLyricEntries)
    {
        CMessageBox::Notice("此文件夹不包含lrc文件!", m_parent);
        return;
    }

    const wxTreeItemId folder = m_tree.AppendItem(m_tree.GetRootItem(), wxString::FromUTF8(name),
                                                  CViewTree::IMAGE_FOLDER, CViewTree::IMAGE_FOLDER);
    m_tree.SetItemBold(folder);
    m_folderMap[folder.GetID()] = path;
    if (!listing.exists)
    {
        // Kept, so the configuration keeps it for the day the drive is back.
        m_unavailable.insert(folder.GetID());
        m_tree.SetItemText(folder, wxString::FromUTF8(name + kUnavailableMark));
        m_tree.SetItemTextColour(folder, kUnavailableColour);
        return;
    }
    if (name == rememberedFolder)
        m_preselectFolderItem = folder;
    // Other folders get no remembered lesson, so a lesson of the same name in one of them is not
    // preselected.
    AddLessons(folder, listing.titles, name == rememberedFolder ? rememberedLesson : "");
}

void CLessonLibrary::AddLessons(const wxTreeItemId& folder, const std::vector<std::string>& titles,
                                const std::string& rememberedLesson)
{
    const std::string codePage = LegacyCodePage();
    for (const std::string& title : titles)
    {
        const std::string shown = DisplayFileName(title, codePage);
        const wxTreeItemId lesson = m_tree.AppendLesson(folder, title, shown);
        // The remembered lesson is matched against the shown text, not the raw title. If several
        // titles are shown alike, the last one wins.
        if (!rememberedLesson.empty() && shown == rememberedLesson)
            m_preselectLessonItem = lesson;
    }
}

bool CLessonLibrary::IsUnavailable(const wxTreeItemId& folder) const
{
    return folder.IsOk() && m_unavailable.count(folder.GetID()) != 0;
}

void CLessonLibrary::RetryUnavailable(const wxTreeItemId& folder)
{
    if (!IsUnavailable(folder))
        return;
    const std::string path = FolderPathOf(folder);
    const LessonFolderListing listing = ListLessonFolder(path);
    if (!listing.exists)
        return;
    m_unavailable.erase(folder.GetID());
    m_tree.SetItemText(folder, wxString::FromUTF8(FolderDisplayName(path)));
    m_tree.SetItemTextColour(folder, m_tree.GetForegroundColour());
    // No remembered lesson is passed, so a folder that comes back late leaves the preselection
    // alone.
    AddLessons(folder, listing.titles, "");
    m_tree.Expand(folder);
}

void CLessonLibrary::ForgetFolder(const wxTreeItemId& folder)
{
    // The pane calls this before it deletes the item, so listeners and the parent lookup below
    // still have a valid item. Its path is already gone by then: FolderPathOf gives "" for it.
    m_folderMap.erase(folder.GetID());
    m_unavailable.erase(folder.GetID());
    for (const auto& listener : m_forgetListeners)
        listener(folder);
    auto inFolder = [&](const wxTreeItemId& item)
    { return item.IsOk() && (item == folder || m_tree.GetItemParent(item) == folder); };
    // Both are cleared even if just one lies in the folder, as SetPreMp3 needs the pair.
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

void CLessonLibrary::OpenAtStart(const std::string& folder, const std::string& lesson)
{
    m_startFolders.emplace_back(folder, lesson);
}

wxTreeItemId CLessonLibrary::FolderItemOf(const std::string& path) const
{
    wxTreeItemId folder;
    for (const auto& [id, other] : m_folderMap)
    {
        std::error_code error;
        // The plain comparison comes first because equivalent reports an error for a path that
        // does not exist, and an unavailable folder must still be found. equivalent then catches
        // other spellings and links to the same folder.
        if (other == path || std::filesystem::equivalent(other, path, error))
            folder = wxTreeItemId(id);
    }
    return folder;
}

bool CLessonLibrary::ImportStartFolder()
{
    // Set even when no folder is waiting, since it records that the start step has run.
    m_filled = true;
    std::vector<std::pair<std::string, std::string>> waiting;
    // The list is emptied before the loop, so a folder handed over while it runs waits for the
    // next call and does not disturb the iteration.
    waiting.swap(m_startFolders);
    wxTreeItemId openFolder;
    wxTreeItemId openLesson;
    for (const auto& [path, title] : waiting)
    {
        // A folder the library has already is opened where it is.
        wxTreeItemId folder = FolderItemOf(path);
        if (!folder.IsOk())
        {
            AddLessonFolder(path, "", "");
            // A second lookup shows whether the import was accepted; a refused folder still has no
            // item and is skipped.
            folder = FolderItemOf(path);
        }
        if (!folder.IsOk() || IsUnavailable(folder))
            continue;

        wxTreeItemIdValue cookie;
        // The first lesson is the fallback when no item has the wanted title.
        wxTreeItemId lesson = m_tree.GetFirstChild(folder, cookie);
        for (wxTreeItemId item = lesson; item.IsOk(); item = m_tree.GetNextChild(folder, cookie))
        {
            if (m_tree.FileTitleOf(item) == title)
            {
                lesson = item;
                break;
            }
        }
        if (lesson.IsOk())
        {
            // Overwritten on each success: with A, B and C waiting and C refused, the lesson in B
            // is opened.
            openFolder = folder;
            openLesson = lesson;
        }
    }
    if (!openLesson.IsOk())
        return false;
    // Replaces the remembered pair, so a later SetPreMp3 selects this same lesson.
    m_preselectFolderItem = openFolder;
    m_preselectLessonItem = openLesson;
    m_tree.Expand(openFolder);
    m_tree.SelectItem(openLesson);
    return true;
}

std::string CLessonLibrary::FolderPathOf(const wxTreeItemId& folder) const
{
    const auto entry = m_folderMap.find(folder.GetID());
    return entry == m_folderMap.end() ? std::string() : entry->second;
}

std::vector<std::string> CLessonLibrary::FolderPaths() const
{
    std::vector<std::string> folders;
    // Unavailable folders are included, as they stay in the map until they are forgotten. The
    // order is that of the item ids, not of the tree.
    for (const auto& entry : m_folderMap)
        folders.push_back(entry.second);
    return folders;
}
