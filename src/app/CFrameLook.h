#pragma once

#include "CVisualLook.h"

#include <wx/aui/framemanager.h>

#include <functional>

class CCommandTable;
class COutputWnd;
class CStatusBarEX;
class wxAuiToolBar;
class wxMenu;

/// What a look colours: the main window's docking panes, toolbar, status bar and notes.
struct FrameLookParts
{
    wxWindow& frame;
    wxAuiManager& dock;
    wxAuiToolBar& toolBar;
    CStatusBarEX& statusBar;
    COutputWnd& notes;
};

/// The look of the main window chosen from the toolbar's context menu (see CVisualLook),
/// stored as "ApplicationLook".
class CFrameLook
{
public:
    /// The docking hint flags of the looks that dock panes "smartly".
    static constexpr unsigned kSmartDockingHints =
        wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_VENETIAN_BLINDS_HINT | wxAUI_MGR_HINT_FADE;

    /// The look the store names, the default one when it names none.
    CFrameLook();

    /// Applies look `id` (205 to 219; any other value shows the Office 2007 look) to
    /// `parts` and stores it.
    void Apply(int id, const FrameLookParts& parts);
    int Id() const { return m_id; }
    const CVisualLook& Look() const { return m_look; }

    /// Adds a command for each look; `apply` applies one, and the current one is checked.
    void AddCommands(CCommandTable& commands, std::function<void(int id)> apply);
    /// Appends the looks' submenu "应用程序外观(&A)" to `menu`.
    static void AppendMenu(wxMenu& menu, CCommandTable& commands);

private:
    int m_id = CVisualLook::kDefaultId;
    int m_office2007Style = CVisualLook::kOffice2007Blue;
    CVisualLook m_look;
};
