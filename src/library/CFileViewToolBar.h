#pragma once

#include <wx/aui/auibar.h>

/// The library pane's toolbar: one button, the properties command. Its button is enabled
/// or not as the pane says (the pane answers the toolbar's update requests).
class CFileViewToolBar : public wxAuiToolBar
{
public:
    /// `owner` is the pane; `command` the button's command.
    CFileViewToolBar(wxWindow* owner, int command);
};
