#include "PresentWindow.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

void PresentWindow(wxTopLevelWindow& window, const std::string& activationToken)
{
    if (window.IsIconized())
        window.Iconize(false);
    if (!window.IsShown())
        window.Show();
    // The desktop lets a window take the focus from the one in front only for the user's
    // own action, which the launcher's token stands for.
    if (!activationToken.empty() && window.GetHandle())
        gtk_window_set_startup_id(GTK_WINDOW(window.GetHandle()), activationToken.c_str());
    window.Raise();
}
