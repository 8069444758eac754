#pragma once

#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// The host object behind the page's window.external.
class IExternalObject
{
public:
    virtual ~IExternalObject() = default;

    /// Performs one call the page made; every argument arrives as a string.
    virtual void InvokeExternal(const std::string& method,
                                const std::vector<std::string>& args) = 0;
};

/// One method of window.external: its name and how many arguments it takes.
struct ExternalMethodSpec
{
    std::string name;
    int arity;
};

/// The two-way bridge between the lesson page and the host.
///
/// Host to page: CallScript runs a named page function with two strings and returns the
/// string it returned ("" on any failure). The external calls that function makes are
/// recorded by the page and performed here once it has returned, depth first.
///
/// Page to host: calls made outside a host call (load handler, clicks, keys) arrive as one
/// script message per page event and are performed in order.
///
/// One thing at a time: while a call waits for the page, user input of every kind is held
/// back and put back in its order when the outermost wait ends, and page messages, timer
/// ticks and other work entered through Post() wait until the outermost call has returned.
/// Waiting blocks in the GLib main loop and does not spin.
///
/// A call that the event loop starts while another call waits (an idle or update-UI
/// handler, say) is a fault of its caller, which should have entered through Post(). Debug
/// builds stop at an assertion and the call is not made; release builds log it, run the
/// call through the queue once the outer call has returned, and give its caller "".
class CWebBridge
{
public:
    /// Sets up the page's script environment on `view`; must run before the page loads.
    CWebBridge(wxWebView* view, IExternalObject& host, std::vector<ExternalMethodSpec> methods,
               std::string appDir);
    ~CWebBridge();

    CWebBridge(const CWebBridge&) = delete;
    CWebBridge& operator=(const CWebBridge&) = delete;

    /// Loads the embedded lesson page.
    void LoadPage();

    /// Runs the page function `functionName(argument1, argument2)` and returns its string
    /// result, "" on any failure. Calls made while the host performs the external calls of
    /// a finished call nest and run at once. A call started while another one waits for
    /// the page returns "" at once: in release builds it runs later through the queue (its
    /// result is then dropped), in debug builds it fails an assertion and is not made.
    std::string CallScript(const std::string& argument1, const std::string& argument2,
                           const std::string& functionName);

    /// Opens the host-to-page direction; set by the page's first configuration call.
    void SetPageLoaded()
    {
        m_pageLoaded = true;
        m_reloading = false;
    }
    bool IsPageLoaded() const { return m_pageLoaded; }

    /// True while a call waits for the page or its results are being performed.
    bool IsBusy() const { return m_depth > 0; }
    /// True while a call waits for the page's answer (not while its results are performed).
    bool IsWaiting() const { return m_waiting > 0; }

    /// Told, through the queue, when the page's web process has ended (a crash, the system
    /// running out of memory): calls return "" at once until the page is loaded again.
    std::function<void()> onPageLost;
    /// Loads the page anew after its web process ended. Calls return "" quietly until the
    /// new page has called in (SetPageLoaded).
    void ReloadPage();

    /// Runs `work` now when the bridge is idle, otherwise once the outermost call has
    /// returned, after everything posted before it. Timers, page messages and commands
    /// that may call the page enter here. After Shutdown() the work is dropped.
    void Post(std::function<void()> work);

    /// Closes the bridge for good as its window goes away: calls return "" at once, work
    /// still queued is dropped, and so are page messages and later Post() work.
    void Shutdown();

    /// How long CallScript waits for an answer before it gives up and returns ""; an
    /// answer that comes later is dropped.
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    struct Shared;

    friend struct BridgeCallbacks;

    void OnPageMessage(std::string callsJson);
    void Leave();
    std::string Defer(const std::string& argument1, const std::string& argument2,
                      const std::string& functionName);
    void DrainQueue();
    bool WaitForReply(std::uint64_t id, std::string& reply);
    std::string ShimScript() const;

    wxWeakRef<wxWebView> m_view;
    IExternalObject& m_host;
    std::vector<ExternalMethodSpec> m_methods;
    std::string m_appDir;

    bool m_pageLoaded = false;
    bool m_shutdown = false;
    bool m_reloading = false;
    int m_depth = 0;
    int m_waiting = 0;
    std::string m_awaitedFunction;
    int m_timeoutMs = 10000;
    std::uint64_t m_nextId = 0;
    std::shared_ptr<Shared> m_shared;
    std::deque<std::function<void()>> m_queue;
    wxTimer m_drainTimer;
    std::vector<unsigned long> m_signalIds;
};
