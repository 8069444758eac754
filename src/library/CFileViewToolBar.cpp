/*
 * Builds a toolbar with one button that sends the caller's command id; Realize comes after AddTool
 * to lay the button out.
 */
#include "CFileViewToolBar.h"

#include <wx/artprov.h>

CFileViewToolBar::CFileViewToolBar(wxWindow* owner, int command)
    : wxAuiToolBar(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_PLAIN_BACKGROUND)
{
    AddTool(command, "属性",
            wxArtProvider::GetBitmapBundle(wxART_REPORT_VIEW, wxART_TOOLBAR, wxSize(16, 16)),
            "属性");
    Realize();
}
