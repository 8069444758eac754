#include "CWebBridge.h"

#include "CMessageBox.h"
#include "CPageScheme.h"
#include "EmbeddedFiles.h"
#include "PageDialogs.h"

#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>
#include <wx/log.h>
#include <wx/webview.h>

#include <cstdio>
#include <set>
#include <utility>

using nlohmann::json;

/// State that outlives the bridge for callbacks still in flight.
struct CWebBridge::Shared
{
    CWebBridge* bridge = nullptr;
    /// The calls still waiting for their answers; an answer for any other id is dropped.
    std::set<std::uint64_t> awaited;
    std::map<std::uint64_t, std::string> replies;
    bool webProcessGone = false;
};

namespace
{
std::string JsonText(const std::string& s)
{
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

/// Leaves the bridge's busy state however the scope ends.
class BusyScope
{
public:
    BusyScope(int& depth, std::function<void()> leave) : m_leave(std::move(leave)) { ++depth; }
    ~BusyScope() { m_leave(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::function<void()> m_leave;
};

/// Performs the page's external calls, in the order it made them.
void Perform(IExternalObject& host, const json& calls)
{
    for (const json& call : calls)
    {
        std::vector<std::string> args;
        for (const json& arg : call.at(1))
            args.push_back(arg.get<std::string>());
        host.InvokeExternal(call.at(0).get<std::string>(), args);
    }
}

// Everything a learner's hands send: keys, pointer and touch, tablet and pad, gestures,
// the pointer entering or leaving a window, drag and drop into the window, the window
// manager's focus and close requests. Drawing, resizing, clipboard requests and the like
// pass on, since nothing in them starts a page call and other programs may wait for them.
bool IsUserInput(GdkEventType type)
{
    switch (type)
    {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_SCROLL:
    case GDK_MOTION_NOTIFY:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_PROXIMITY_IN:
    case GDK_PROXIMITY_OUT:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_TOUCHPAD_SWIPE:
    case GDK_TOUCHPAD_PINCH:
    case GDK_PAD_BUTTON_PRESS:
    case GDK_PAD_BUTTON_RELEASE:
    case GDK_PAD_RING:
    case GDK_PAD_STRIP:
    case GDK_PAD_GROUP_MODE:
    case GDK_DRAG_ENTER:
    case GDK_DRAG_LEAVE:
    case GDK_DRAG_MOTION:
    case GDK_DROP_START:
    case GDK_FOCUS_CHANGE:
    case GDK_DELETE:
        return true;
    default:
        return false;
    }
}

/// The user input held back while page calls wait. GDK has one event handler for the
/// whole process, so holding is counted over every wait on the stack and the input goes
/// back only when the outermost wait ends; an inner wait must not let it out early.
struct HeldInput
{
    int holds = 0;
    std::vector<GdkEvent*> events;
};

HeldInput& Held()
{
    static HeldInput held;
    return held;
}

void HoldInput(GdkEvent* event, gpointer)
{
    if (IsUserInput(event->type))
    {
        Held().events.push_back(gdk_event_copy(event));
        return;
    }
    gtk_main_do_event(event);
}

void PassOn(GdkEvent* event, gpointer)
{
    gtk_main_do_event(event);
}

void BeginHold()
{
    if (Held().holds++ == 0)
        gdk_event_handler_set(HoldInput, nullptr, nullptr);
}

void EndHold()
{
    HeldInput& held = Held();
    if (held.holds > 1)
    {
        --held.holds;
        return;
    }
    // Input GDK has already read but not yet delivered came after what is held; it joins
    // the end of the held events so that all of them go back in the order they came.
    while (GdkEvent* event = gdk_event_get())
    {
        HoldInput(event, nullptr);
        gdk_event_free(event);
    }
    held.holds = 0;
    gdk_event_handler_set(PassOn, nullptr, nullptr);
    std::vector<GdkEvent*> events;
    events.swap(held.events);
    for (GdkEvent* event : events)
    {
        gdk_event_put(event);
        gdk_event_free(event);
    }
}

gboolean WakeUp(gpointer flag)
{
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}
} // namespace

/// The C callbacks WebKit calls; they reach the bridge through its shared state.
struct BridgeCallbacks
{
    /// A host call whose answer is awaited; it may arrive after the bridge is gone.
    struct PendingCall
    {
        std::weak_ptr<CWebBridge::Shared> shared;
        std::uint64_t id;
        std::string functionName;
    };

    static void ScriptFinished(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        std::string reply;
        if (value)
        {
            if (jsc_value_is_string(value))
            {
                gchar* text = jsc_value_to_string(value);
                reply = text;
                g_free(text);
            }
            g_object_unref(value);
        }
        else if (error)
        {
            if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
                wxLogWarning("Page call failed: %s", error->message);
            g_error_free(error);
        }
        auto shared = pending->shared.lock();
        if (!shared)
            return;
        // A call that gave up waiting has returned ""; its answer must neither be kept nor
        // be taken for another call's.
        if (shared->awaited.count(pending->id) == 0)
        {
            wxLogWarning("The answer of page function %s came after its call had timed out; "
                         "dropped.",
                         pending->functionName);
            return;
        }
        shared->replies[pending->id] = std::move(reply);
    }

    static void ScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer data)
    {
        auto* shared = static_cast<CWebBridge::Shared*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!shared->bridge || !jsc_value_is_string(value))
            return;
        gchar* text = jsc_value_to_string(value);
        std::string calls(text);
        g_free(text);
        shared->bridge->OnPageMessage(std::move(calls));
    }

    static void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                     gpointer data)
    {
        auto* shared = static_cast<CWebBridge::Shared*>(data);
        shared->webProcessGone = true;
        wxLogError("The page's web process ended unexpectedly.");
        // Told once the wait that may be under way has ended.
        if (shared->bridge && !shared->bridge->m_shutdown && shared->bridge->onPageLost)
        {
            CWebBridge* bridge = shared->bridge;
            bridge->Post([bridge] { bridge->onPageLost(); });
        }
    }
};

CWebBridge::CWebBridge(wxWebView* view, IExternalObject& host,
                       std::vector<ExternalMethodSpec> methods, std::string appDir)
    : m_view(view), m_host(host), m_methods(std::move(methods)), m_appDir(std::move(appDir)),
      m_shared(std::make_shared<Shared>())
{
    m_shared->bridge = this;
    CPageScheme::Register();

    auto* webView = WEBKIT_WEB_VIEW(m_view->GetNativeBackend());
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(webView);
    m_signalIds.push_back(g_signal_connect(content, "script-message-received::vocarell",
                                           G_CALLBACK(BridgeCallbacks::ScriptMessage),
                                           m_shared.get()));
    webkit_user_content_manager_register_script_message_handler(content, "vocarell");

    const std::string shim = ShimScript();
    WebKitUserScript* script =
        webkit_user_script_new(shim.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    m_signalIds.push_back(g_signal_connect(webView, "web-process-terminated",
                                           G_CALLBACK(BridgeCallbacks::WebProcessTerminated),
                                           m_shared.get()));
    // An alert(), confirm() or prompt() would wait for a click that a waiting host call
    // cannot deliver; the page uses none, so any that appears is logged and dismissed.
    m_signalIds.push_back(SilencePageDialogs(*m_view));

    m_view->EnableContextMenu(false);
    m_drainTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { DrainQueue(); });
}

CWebBridge::~CWebBridge()
{
    m_shared->bridge = nullptr;
    if (!m_view)
        return;
    auto* webView = WEBKIT_WEB_VIEW(m_view->GetNativeBackend());
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(webView);
    g_signal_handler_disconnect(content, m_signalIds[0]);
    webkit_user_content_manager_unregister_script_message_handler(content, "vocarell");
    for (std::size_t i = 1; i < m_signalIds.size(); ++i)
        g_signal_handler_disconnect(webView, m_signalIds[i]);
}

std::string CWebBridge::ShimScript() const
{
    json methods = json::object();
    for (const ExternalMethodSpec& method : m_methods)
        methods[method.name] = method.arity;
    json init = {{"appDir", m_appDir}, {"methods", methods}};
    const EmbeddedFile* shim = FindEmbeddedFile("bridge.js");
    std::string script =
        "window.__vocarellInit = " + init.dump(-1, ' ', false, json::error_handler_t::replace) +
        ";\n";
    if (shim)
        script.append(shim->data, shim->size);
    return script;
}

void CWebBridge::LoadPage()
{
    if (m_view)
        m_view->LoadURL(CPageScheme::UrlOf("lesson.html"));
}

void CWebBridge::ReloadPage()
{
    if (m_shutdown)
        return;
    m_reloading = true;
    m_shared->webProcessGone = false;
    LoadPage();
}

std::string CWebBridge::CallScript(const std::string& argument1, const std::string& argument2,
                                   const std::string& functionName)
{
    if (!m_pageLoaded)
    {
        CMessageBox::Show("网页加载未完成，请稍等", CMessageBox::AppTitle(), wxOK, m_view);
        return "";
    }
    if (m_shutdown || m_reloading || m_shared->webProcessGone || !m_view)
        return "";
    if (m_waiting > 0)
        return Defer(argument1, argument2, functionName);

    BusyScope busy(m_depth, [this] { Leave(); });
    const std::uint64_t id = ++m_nextId;
    m_shared->awaited.insert(id);
    const std::string script = "window.__vocarellCall(" + std::to_string(id) + "," +
                               JsonText(functionName) + "," + JsonText(argument1) + "," +
                               JsonText(argument2) + ")";
    auto* webView = WEBKIT_WEB_VIEW(m_view->GetNativeBackend());
    webkit_web_view_evaluate_javascript(
        webView, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        BridgeCallbacks::ScriptFinished,
        new BridgeCallbacks::PendingCall{m_shared, id, functionName});
    std::string reply;
    std::string result;
    m_awaitedFunction = functionName;
    if (WaitForReply(id, reply) && !reply.empty())
    {
        try
        {
            const json answer = json::parse(reply);
            result = answer.at("r").get<std::string>();
            Perform(m_host, answer.at("c"));
        }
        catch (const json::exception& e)
        {
            wxLogWarning("Unreadable answer from page function %s: %s", functionName, e.what());
        }
    }
    return result;
}

std::string CWebBridge::Defer(const std::string& argument1, const std::string& argument2,
                              const std::string& functionName)
{
#ifdef NDEBUG
    wxLogWarning("Page function %s was called while %s waits for the page; it runs once that "
                 "call has returned, and its caller got \"\".",
                 functionName, m_awaitedFunction);
    Post([this, argument1, argument2, functionName]
         { CallScript(argument1, argument2, functionName); });
#else
    // The assertion's dialog needs the input that the wait holds back.
    gdk_event_handler_set(PassOn, nullptr, nullptr);
    wxFAIL_MSG(wxString::Format("Page function %s was called while %s waits for the page; "
                                "work that may call the page must enter through "
                                "CWebBridge::Post. The call is not made.",
                                functionName, m_awaitedFunction));
    gdk_event_handler_set(HoldInput, nullptr, nullptr);
    (void)argument1;
    (void)argument2;
#endif
    return "";
}

bool CWebBridge::WaitForReply(std::uint64_t id, std::string& reply)
{
    bool timedOut = false;
    const guint timeout = g_timeout_add(static_cast<guint>(m_timeoutMs), WakeUp, &timedOut);
    ++m_waiting;
    BeginHold();

    while (m_shared->replies.count(id) == 0 && !timedOut && !m_shared->webProcessGone)
        g_main_context_iteration(nullptr, TRUE);

    // Still waiting while the held input is gathered: what that delivers may not call in.
    EndHold();
    --m_waiting;
    if (!timedOut)
        g_source_remove(timeout);

    m_shared->awaited.erase(id);
    const auto found = m_shared->replies.find(id);
    if (found == m_shared->replies.end())
    {
        if (timedOut)
            wxLogWarning("Page function %s did not answer within %d ms.", m_awaitedFunction,
                         m_timeoutMs);
        return false;
    }
    reply = std::move(found->second);
    m_shared->replies.erase(found);
    return true;
}

void CWebBridge::OnPageMessage(std::string callsJson)
{
    if (m_shutdown)
        return;
    Post(
        [this, callsJson = std::move(callsJson)]
        {
            BusyScope busy(m_depth, [this] { Leave(); });
            try
            {
                Perform(m_host, json::parse(callsJson));
            }
            catch (const json::exception& e)
            {
                wxLogWarning("Unreadable message from the page: %s", e.what());
            }
        });
}

void CWebBridge::Leave()
{
    --m_depth;
    if (m_depth == 0 && !m_queue.empty() && !m_drainTimer.IsRunning())
        m_drainTimer.StartOnce(0);
}

void CWebBridge::Post(std::function<void()> work)
{
    if (m_shutdown)
        return;
    if (m_depth == 0 && m_queue.empty())
    {
        work();
        return;
    }
    m_queue.push_back(std::move(work));
    if (m_depth == 0 && !m_drainTimer.IsRunning())
        m_drainTimer.StartOnce(0);
}

void CWebBridge::DrainQueue()
{
    // Each piece of work may call the page; what it posts meanwhile joins the queue.
    while (m_depth == 0 && !m_shutdown && !m_queue.empty())
    {
        std::function<void()> work = std::move(m_queue.front());
        m_queue.pop_front();
        work();
    }
}

void CWebBridge::Shutdown()
{
    m_shutdown = true;
    m_drainTimer.Stop();
    m_queue.clear();
}
