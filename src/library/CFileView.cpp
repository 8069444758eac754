#include "CFileView.h"

#include "CFileViewToolBar.h"
#include "CMessageBox.h"
#include "CViewTree.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

CFileView::CFileView(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    m_toolBar = new CFileViewToolBar(this, ID_PROPERTIES);
    m_tree = new CViewTree(this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_toolBar, 0, wxEXPAND);
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 1);
    SetSizer(sizer);

    popupMenu = [this](wxMenu& menu, const wxPoint& position)
    { m_tree->PopupMenu(&menu, position); };

    m_toolBar->Bind(
        wxEVT_TOOL, [this](wxCommandEvent&) { RunCommand(ID_PROPERTIES); }, ID_PROPERTIES);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(SelectedItem().IsOk()); },
        ID_PROPERTIES);
    m_tree->Bind(wxEVT_RIGHT_DOWN, &CFileView::OnTreeRightDown, this);
    m_tree->Bind(wxEVT_RIGHT_UP, &CFileView::OnTreeRightUp, this);
    m_tree->Bind(wxEVT_CONTEXT_MENU, &CFileView::OnTreeContextMenu, this);
    m_tree->Bind(wxEVT_MENU, &CFileView::OnMenuCommand, this);
    Bind(wxEVT_PAINT, &CFileView::OnPaint, this);
    // The pane passes the focus on to its tree.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_tree->SetFocus(); });
}

CFileView::~CFileView() = default;

void CFileView::OnPaint(wxPaintEvent&)
{
    // A thin frame around the tree, in the colour of a button's shadow.
    wxPaintDC dc(this);
    const wxRect around = m_tree->GetRect().Inflate(1);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(around);
}

wxTreeItemId CFileView::SelectedItem() const
{
    const wxTreeItemId item = m_tree->GetFocusedItem();
    return item.IsOk() && item != m_tree->GetRootItem() ? item : wxTreeItemId();
}

std::unique_ptr<wxMenu> CFileView::CreateContextMenu() const
{
    const wxTreeItemId selected = SelectedItem();
    auto menu = std::make_unique<wxMenu>();
    menu->Append(MenuItemId(ID_IMPORT), "导入(&O)");
    menu->Append(MenuItemId(ID_REMOVE), "移除(&R)");
    menu->AppendSeparator();
    menu->Append(MenuItemId(ID_PROPERTIES), "属性(&P)...");
    menu->Enable(MenuItemId(ID_REMOVE), m_tree->IsFolderItem(selected));
    menu->Enable(MenuItemId(ID_PROPERTIES), selected.IsOk());
    return menu;
}

void CFileView::RunCommand(int command)
{
    switch (command)
    {
    case ID_IMPORT:
    case ID_OPEN:
        if (importFolder)
            importFolder();
        break;
    case ID_REMOVE:
        RemoveFolder();
        break;
    case ID_PROPERTIES:
        ShowFolderPath();
        break;
    default:
        // The remaining commands of the pane do nothing.
        break;
    }
}

void CFileView::RemoveFolder()
{
    const wxTreeItemId folder = SelectedItem();
    if (!m_tree->IsFolderItem(folder))
        return;
    if (CMessageBox::Show("目录将被移除，是否继续?", "提示", wxYES_NO | wxICON_QUESTION, this) !=
        wxYES)
        return;
    // Only the library forgets the folder; its files stay where they are.
    if (forgetFolder)
        forgetFolder(folder);
    m_tree->Delete(folder);
}

void CFileView::ShowFolderPath()
{
    wxTreeItemId folder = SelectedItem();
    if (!folder.IsOk())
        return;
    if (!m_tree->IsFolderItem(folder))
        folder = m_tree->GetItemParent(folder);
    const std::string path = folderPath ? folderPath(folder) : std::string();
    CMessageBox::Show(wxString::FromUTF8(path), "文件路径", wxOK | wxICON_INFORMATION, this);
}

void CFileView::ShowContextMenu(const wxPoint& position)
{
    m_tree->SetFocus();
    std::unique_ptr<wxMenu> menu = CreateContextMenu();
    popupMenu(*menu, position);
}

void CFileView::OnTreeRightDown(wxMouseEvent& event)
{
    // The item under the pointer becomes the selection (which opens a lesson); a click on
    // empty space keeps the selection as it is.
    int flags = 0;
    const wxTreeItemId item = m_tree->HitTest(event.GetPosition(), flags);
    if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEM))
        m_tree->SelectItem(item);
    m_tree->SetFocus();
}

void CFileView::OnTreeRightUp(wxMouseEvent& event)
{
    ShowContextMenu(event.GetPosition());
}

void CFileView::OnTreeContextMenu(wxContextMenuEvent& event)
{
    // The menu key opens the menu beside the selected item.
    wxPoint position = event.GetPosition();
    if (position == wxDefaultPosition)
    {
        wxRect rect;
        const wxTreeItemId item = SelectedItem();
        position = item.IsOk() && m_tree->GetBoundingRect(item, rect, true) ? rect.GetBottomLeft()
                                                                            : wxPoint(0, 0);
    }
    else
    {
        position = m_tree->ScreenToClient(position);
    }
    ShowContextMenu(position);
}

void CFileView::OnMenuCommand(wxCommandEvent& event)
{
    for (int command : {ID_IMPORT, ID_REMOVE, ID_PROPERTIES})
    {
        if (event.GetId() == MenuItemId(command))
        {
            RunCommand(command);
            return;
        }
    }
    event.Skip();
}
