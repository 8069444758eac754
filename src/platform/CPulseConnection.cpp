/*
 * Runs a PulseAudio context on a main loop with its own thread. Connect() builds both and waits
 * for the context to settle; Close() takes both down, also after a failed attempt. The callbacks
 * run on the loop's thread and signal it, which wakes WaitUntil() in the calling thread to test
 * its condition again.
 */
#include "CPulseConnection.h"

namespace
{
/// How long connecting may take: a local server answers in milliseconds.
constexpr int kConnectTimeoutMs = 3000;
} // namespace

CPulseConnection::~CPulseConnection()
{
    Close();
}

void CPulseConnection::Close()
{
    if (!m_loop)
        return;
    // Waits for the loop's thread to end, so the lock must not be held here. Afterwards no
    // callback can run, and the context is taken down without locking.
    pa_threaded_mainloop_stop(m_loop);
    if (m_context)
    {
        // Disconnecting changes the state, which would otherwise call StateChanged() once more.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

bool CPulseConnection::Connect(std::string& error)
{
    if (m_loop)
    {
        // Held for this check alone: it has to be released before Close() stops the loop.
        CLock lock(m_loop);
        if (pa_context_get_state(m_context) == PA_CONTEXT_READY)
            return true;
    }
    // A connection the server dropped is made anew.
    Close();
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
    {
        error = "无法连接声音服务";
        return false;
    }
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Vocarell");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "vocarell");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "phone");
    m_context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Vocarell", properties);
    pa_proplist_free(properties);
    if (!m_context)
    {
        Close();
        error = "无法连接声音服务";
        return false;
    }
    pa_context_set_state_callback(m_context, &CPulseConnection::StateChanged, m_loop);
    bool ready = false;
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
        pa_threaded_mainloop_start(m_loop) >= 0)
    {
        CLock lock(m_loop);
        const auto settled = [this]
        {
            const pa_context_state_t state = pa_context_get_state(m_context);
            // A failed or ended context settles the wait too, so a refusal is reported without
            // using up the timeout; the state is then checked again to tell the two apart.
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        };
        ready = WaitUntil(settled, kConnectTimeoutMs) &&
                pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }
    if (!ready)
    {
        Close();
        error = "无法连接声音服务";
    }
    return ready;
}

std::string CPulseConnection::Reason() const
{
    return m_context ? pa_strerror(pa_context_errno(m_context)) : "";
}

void CPulseConnection::StateChanged(pa_context*, void* loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

void CPulseConnection::TimedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*,
                                void* timeout)
{
    // Points to a local of WaitUntil(), which frees the timer before it returns.
    auto* passed = static_cast<Timeout*>(timeout);
    passed->passed = true;
    pa_threaded_mainloop_signal(passed->loop, 0);
}
