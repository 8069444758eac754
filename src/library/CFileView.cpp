#include "CFileView.h"

#include "CCommandTable.h"
#include "CFileViewToolBar.h"
#include "CMessageBox.h"
#include "CSettingsModel.h"
#include "CViewTree.h"
#include "CommandMenus.h"
#include "LessonBackground.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

CFileView::CFileView(wxWindow* parent, CCommandTable& commands)
    : wxPanel(parent, wxID_ANY), m_commands(commands)
{
    m_toolBar = new CFileViewToolBar(this, ID_PROPERTIES);
    m_tree = new CViewTree(this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_toolBar, 0, wxEXPAND);
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 1);
    SetSizer(sizer);

    popupMenu = [this](wxMenu& menu, const wxPoint& position)
    { m_tree->PopupMenu(&menu, position); };

    auto import = [this]
    {
        if (importFolder)
            importFolder();
    };
    commands.Add(ID_LIBRARY_IMPORT, import);
    commands.Add(ID_OPEN, import);
    commands.Add(
        ID_REMOVE, [this] { RemoveFolder(); },
        [this] { return m_tree->IsFolderItem(SelectedItem()); });
    commands.Add(
        ID_PROPERTIES, [this] { ShowFolderPath(); }, [this] { return SelectedItem().IsOk(); });
    // 57634 (ID_COPY) is also the lesson view's copy, which the program's table
    // holds once: the view's command.
    for (int ignored : {ID_OPEN_WITH, ID_DUMMY_COMPILE, ID_EDIT_COPY})
        commands.AddIgnored(ignored);
    // The toolbar's button and the tree's menu items reach the pane.
    BindCommands(*this, commands);
    m_tree->Bind(wxEVT_RIGHT_DOWN, &CFileView::OnTreeRightDown, this);
    m_tree->Bind(wxEVT_RIGHT_UP, &CFileView::OnTreeRightUp, this);
    m_tree->Bind(wxEVT_CONTEXT_MENU, &CFileView::OnTreeContextMenu, this);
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
    auto menu = std::make_unique<wxMenu>();
    AppendCommand(*menu, m_commands, ID_LIBRARY_IMPORT, "导入(&O)");
    AppendCommand(*menu, m_commands, ID_REMOVE, "移除(&R)");
    menu->AppendSeparator();
    AppendCommand(*menu, m_commands, ID_PROPERTIES, "属性(&P)...");
    return menu;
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

void CFileView::FollowSettings(CSettingsModel& settings)
{
    settings.Follow(
        [this](const CUserSettings& values, SettingSet changed)
        {
            if (!changed.Has(Setting::BgColor))
                return;
            m_tree->SetBackgroundColour(LessonBackground(values.bgColor));
            m_tree->Refresh();
        });
}
