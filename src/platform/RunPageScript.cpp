/*
 * Runs a script in a page and hands its outcome to a callback later. RunPageScript allocates a
 * PendingScript and passes it through WebKit as the user data of the call; ScriptFinished takes it
 * back, turns the result into a PageScriptAnswer and calls whoever waits.
 */
#include "RunPageScript.h"

#include <webkit2/webkit2.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include <memory>

namespace
{
/// A script under way: the view it runs in, followed weakly, and who waits for it.
struct PendingScript
{
    wxWeakRef<wxWebView> view;
    std::function<void(const PageScriptAnswer&)> done;
};

void ScriptFinished(GObject* source, GAsyncResult* result, gpointer data)
{
    // Ownership returns here from the `new` in RunPageScript, so the record is freed whether or
    // not `done` is called.
    std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    PageScriptAnswer answer;
    if (value)
    {
        answer.ok = true;
        // Converted to text these would read "undefined" or "null"; instead the answer is ok with
        // empty text.
        if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value))
        {
            gchar* text = jsc_value_to_string(value);
            answer.text = text;
            g_free(text);
        }
        g_object_unref(value);
    }
    else if (error)
        answer.text = error->message;
    if (error)
        g_error_free(error);
    // The weak reference turns null once the view is destroyed.
    if (pending->view && pending->done)
        pending->done(answer);
}
} // namespace

void RunPageScript(wxWebView& view, const std::string& script,
                   std::function<void(const PageScriptAnswer&)> done)
{
    auto* webView = WEBKIT_WEB_VIEW(view.GetNativeBackend());
    webkit_web_view_evaluate_javascript(webView, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, ScriptFinished,
                                        new PendingScript{&view, std::move(done)});
}
