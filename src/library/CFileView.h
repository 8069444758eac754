#pragma once

#include <wx/panel.h>

class CViewTree;
class wxAuiToolBar;

/// The library pane: a small toolbar above the lesson tree.
class CFileView : public wxPanel
{
public:
    /// The pane toolbar's one button.
    static constexpr int ID_PROPERTIES = 135;

    explicit CFileView(wxWindow* parent);

    CViewTree* Tree() const { return m_tree; }
    wxAuiToolBar* ToolBar() const { return m_toolBar; }

private:
    wxAuiToolBar* m_toolBar = nullptr;
    CViewTree* m_tree = nullptr;
};
