/*
 * Colours the main window for a chosen look and remembers the choice. Apply turns the id into a
 * CVisualLook, pushes its colours into the docking art, toolbar and status bar, repaints, and
 * writes the id to the per-user store, where the constructor finds it at the next start. The menu
 * entries go through the command table, and their check marks follow the id held here.
 */
#include "CFrameLook.h"

#include "CCommandTable.h"
#include "COutputWnd.h"
#include "CStatusBarEX.h"
#include "CToolBarArt.h"
#include "CommandIds.h"
#include "CommandMenus.h"

#include <wx/aui/auibar.h>
#include <wx/aui/dockart.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/utils.h>

namespace
{
struct LookCaption
{
    int id;
    const char* caption;
};

// The UTF-8 captions of the submenu, in menu order. The ampersand marks the access key, so "200&5"
// shows as 2005 with the 5 underlined. Ids 211 to 214 have no entry.
const LookCaption kLookCaptions[] = {
    {205, "Windows 2000(&2)"},
    {206, "Office XP(&X)"},
    {207, "Windows XP(&W)"},
    {208, "Office 2003(&3)"},
    {209, "Visual Studio 200&5"},
    {210, "Visual Studio 200&8"},
    {215, "Office 2007 (蓝色样式)(&B)"},
    {216, "Office 2007 (黑色样式)(&L)"},
    {217, "Office 2007 (银色样式)(&S)"},
    {218, "Office 2007 (水绿色样式)(&A)"},
    {219, "Windows 7(&D)"},
};
} // namespace

// Reads just the id; the colours stay at their defaults until Apply is called with it.
CFrameLook::CFrameLook()
    : m_id(static_cast<int>(
          wxConfigBase::Get()->ReadLong("ApplicationLook", CVisualLook::kDefaultId)))
{
}

void CFrameLook::Apply(int id, const FrameLookParts& parts)
{
    wxBusyCursor wait;
    m_id = id;
    m_look = CVisualLook::ForId(id, m_office2007Style);

    wxAuiDockArt* art = parts.dock.GetArtProvider();
    art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, m_look.background);
    art->SetColour(wxAUI_DOCKART_SASH_COLOUR, m_look.sash);
    art->SetColour(wxAUI_DOCKART_BORDER_COLOUR, m_look.border);
    art->SetColour(wxAUI_DOCKART_GRIPPER_COLOUR, m_look.background);
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, m_look.activeCaption);
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, m_look.activeCaptionGradient);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, m_look.inactiveCaption);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, m_look.inactiveCaptionGradient);
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, m_look.activeCaptionText);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, m_look.inactiveCaptionText);
    art->SetMetric(wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_VERTICAL);

    // The toolbar takes ownership of the new art provider and deletes the one it had.
    parts.toolBar.SetArtProvider(new CToolBarArt(m_look.toolBar));
    parts.statusBar.SetBackgroundColour(m_look.statusBar);
    parts.statusBar.SetForegroundColour(m_look.statusText);

    // The classic looks leave the docking hints as they are.
    if (m_look.smartDocking)
    {
        const unsigned hints = wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_VENETIAN_BLINDS_HINT |
                               wxAUI_MGR_RECTANGLE_HINT | wxAUI_MGR_HINT_FADE;
        // The rectangle hint is cleared along with the others but is not among the hints put back,
        // so it stays off.
        parts.dock.SetFlags((parts.dock.GetFlags() & ~hints) | kSmartDockingHints);
    }

    parts.notes.UseRegularFont();
    // Changed art and flags show once the manager lays out its panes again; the frame is then
    // repainted at once, under the busy cursor.
    parts.dock.Update();
    parts.frame.Refresh(true);
    parts.frame.Update();
    wxConfigBase::Get()->Write("ApplicationLook", static_cast<long>(id));
}

void CFrameLook::AddCommands(CCommandTable& commands, std::function<void(int id)> apply)
{
    // Each command holds its own copy of `apply` and a pointer to this object, which must outlive
    // the table's use of them.
    for (int id = ID_LOOK_FIRST; id <= ID_LOOK_LAST; ++id)
        commands.Add(
            id, [apply, id] { apply(id); }, {}, [this, id] { return m_id == id; });
}

void CFrameLook::AppendMenu(wxMenu& menu, CCommandTable& commands)
{
    auto* looks = new wxMenu;
    for (const LookCaption& look : kLookCaptions)
        AppendCommand(*looks, commands, look.id, wxString::FromUTF8(look.caption), wxITEM_RADIO);
    // The parent menu owns the submenu from here on.
    menu.AppendSubMenu(looks, "应用程序外观(&A)");
}
