#include "DismissDialogs.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <set>

void DismissDialogs()
{
    // The program's own dialogs run wx's modal loop.
    std::set<GtkWidget*> ended;
    for (wxWindow* window : wxTopLevelWindows)
    {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal())
        {
            ended.insert(dialog->GetHandle());
            dialog->EndModal(wxID_CANCEL);
        }
    }
    // Message boxes and the folder chooser are GTK dialogs that may run a loop of their own;
    // a popup menu sits in a toplevel window of its own, and wx waits in a loop until it
    // is taken down.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
    {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (!gtk_widget_get_visible(widget))
            continue;
        if (GTK_IS_DIALOG(widget) && !ended.count(widget))
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
        GtkWidget* child = GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
        if (child && GTK_IS_MENU(child))
            gtk_menu_shell_cancel(GTK_MENU_SHELL(child));
    }
    g_list_free(windows);
}
