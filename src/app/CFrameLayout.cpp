#include "CFrameLayout.h"

#include <wx/aui/framemanager.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/frame.h>

namespace
{
// Where the window's placement and the pane layout are kept in the per-user store.
const char* const kLayoutKey = "MainFrame/Layout";
const char* const kXKey = "MainFrame/X";
const char* const kYKey = "MainFrame/Y";
const char* const kWidthKey = "MainFrame/Width";
const char* const kHeightKey = "MainFrame/Height";
const char* const kMaximizedKey = "MainFrame/Maximized";
} // namespace

void CFrameLayout::Restore(wxFrame& frame, wxAuiManager& dock)
{
    wxConfigBase* config = wxConfigBase::Get();
    const long width = config->ReadLong(kWidthKey, 0);
    const long height = config->ReadLong(kHeightKey, 0);
    if (width > 0 && height > 0)
    {
        const wxPoint position(config->ReadLong(kXKey, 0), config->ReadLong(kYKey, 0));
        // A window stored on a screen that is gone opens where the system puts it.
        if (wxDisplay::GetFromPoint(position) != wxNOT_FOUND)
            frame.SetPosition(position);
        frame.SetSize(wxSize(width, height));
    }
    if (config->ReadBool(kMaximizedKey, false))
        frame.Maximize();

    wxString layout;
    if (config->Read(kLayoutKey, &layout) && !layout.empty())
        dock.LoadPerspective(layout, false);
}

void CFrameLayout::Save(wxFrame& frame, wxAuiManager& dock)
{
    wxConfigBase* config = wxConfigBase::Get();
    config->Write(kLayoutKey, dock.SavePerspective());
    config->Write(kMaximizedKey, frame.IsMaximized());
    // A maximized window keeps the place it had before it was maximized.
    if (!frame.IsMaximized() && !frame.IsIconized())
    {
        const wxRect rect = frame.GetRect();
        config->Write(kXKey, static_cast<long>(rect.x));
        config->Write(kYKey, static_cast<long>(rect.y));
        config->Write(kWidthKey, static_cast<long>(rect.width));
        config->Write(kHeightKey, static_cast<long>(rect.height));
    }
    config->Flush();
}
