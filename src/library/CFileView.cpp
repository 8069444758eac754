#include "CFileView.h"

#include "CViewTree.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/sizer.h>

CFileView::CFileView(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    m_toolBar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_PLAIN_BACKGROUND);
    m_toolBar->AddTool(
        ID_PROPERTIES, "属性",
        wxArtProvider::GetBitmapBundle(wxART_REPORT_VIEW, wxART_TOOLBAR, wxSize(16, 16)), "属性");
    m_toolBar->Realize();
    m_tree = new CViewTree(this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_toolBar, 0, wxEXPAND);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
}
