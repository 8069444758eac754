#pragma once

#include <wx/aui/auibar.h>

#include <functional>

/// The main window's toolbar "标准": the program's buttons in their order, each with its
/// prompt, which the status bar shows while the pointer is over the button.
class CMainToolBar : public wxAuiToolBar
{
public:
    explicit CMainToolBar(wxWindow* parent);

    /// Shows a button's prompt; an empty one when the pointer is over no button. Called
    /// only when the prompt changes.
    std::function<void(const wxString& prompt)> showPrompt;
    /// A right click on the toolbar.
    std::function<void()> onContextMenu;

private:
    void ShowPrompt(const wxString& prompt);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);

    bool m_promptShown = false;
    wxString m_shownPrompt;
};
