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
    // Message boxes and the folder chooser are GTK dialogs that may run a loop of their own.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
    {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (GTK_IS_DIALOG(widget) && gtk_widget_get_visible(widget) && !ended.count(widget))
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
    }
    g_list_free(windows);
}
