#pragma once

class wxAuiManager;
class wxFrame;

/// The main window's placement and pane layout, kept in the per-user store between runs.
class CFrameLayout
{
public:
    /// Puts the window where it was last time (unless that screen is gone) and restores
    /// the panes' layout.
    static void Restore(wxFrame& frame, wxAuiManager& dock);
    /// Keeps the window's placement and the panes' layout for the next start.
    static void Save(wxFrame& frame, wxAuiManager& dock);
};
