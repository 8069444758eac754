#pragma once

#include "CommandIds.h"

#include <wx/panel.h>
#include <wx/treebase.h>

#include <functional>
#include <memory>
#include <string>

class CCommandTable;
class CSettingsModel;
class CViewTree;
class CFileViewToolBar;
class wxMenu;

/// The library pane: a small toolbar above the lesson tree, and the tree's context menu
/// to import a folder, remove one from the library and show where one lies on disk.
class CFileView : public wxPanel
{
public:

    /// The pane's commands go into `commands`.
    CFileView(wxWindow* parent, CCommandTable& commands);
    ~CFileView() override;

    CViewTree* Tree() const { return m_tree; }
    CFileViewToolBar* ToolBar() const { return m_toolBar; }

    /// What the pane needs from the library's owner: starting a folder import, the path of
    /// a folder item, and forgetting a folder item that is about to be removed.
    std::function<void()> importFolder;
    std::function<std::string(const wxTreeItemId& folder)> folderPath;
    std::function<void(const wxTreeItemId& folder)> forgetFolder;
    /// Shows the context menu (a popup menu; tests look at it instead).
    std::function<void(wxMenu& menu, const wxPoint& position)> popupMenu;

    /// The context menu with its items enabled for the tree's selection.
    std::unique_ptr<wxMenu> CreateContextMenu() const;
    /// The tree takes the background colour of the learner's setting.
    void FollowSettings(CSettingsModel& settings);

private:
    wxTreeItemId SelectedItem() const;
    void RemoveFolder();
    void ShowFolderPath();
    void ShowContextMenu(const wxPoint& position);

    void OnTreeRightDown(wxMouseEvent& event);
    void OnTreeRightUp(wxMouseEvent& event);
    void OnTreeContextMenu(wxContextMenuEvent& event);
    void OnPaint(wxPaintEvent& event);

    CCommandTable& m_commands;
    CFileViewToolBar* m_toolBar = nullptr;
    CViewTree* m_tree = nullptr;
};
