/*
 * Reaches the native WebKit view behind a wxWebView to intercept script dialogs and query its
 * loading state.
 */
#include "PageDialogs.h"

#include <webkit2/webkit2.h>
#include <wx/log.h>
#include <wx/webview.h>

namespace
{
gboolean DismissScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer)
{
    wxLogWarning("Page dialog suppressed: %s", webkit_script_dialog_get_message(dialog));
    // TRUE tells WebKit the dialog is handled; as no answer was set, confirm() gives false.
    return TRUE;
}
} // namespace

unsigned long SilencePageDialogs(wxWebView& view)
{
    return g_signal_connect(WEBKIT_WEB_VIEW(view.GetNativeBackend()), "script-dialog",
                            G_CALLBACK(DismissScriptDialog), nullptr);
}

bool IsLoadingPage(wxWebView& view)
{
    return webkit_web_view_is_loading(WEBKIT_WEB_VIEW(view.GetNativeBackend()));
}
