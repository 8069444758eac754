#pragma once

#include <pulse/pulseaudio.h>

#include <string>

/// A connection to the desktop's sound server (PulseAudio's client library, which
/// PipeWire serves too) with its own thread. It is made when first needed and made again
/// after the server went away; connecting gives up after a short while, so a server that
/// does not answer never holds the program up.
class CPulseConnection
{
public:
    CPulseConnection() = default;
    ~CPulseConnection();
    CPulseConnection(const CPulseConnection&) = delete;
    CPulseConnection& operator=(const CPulseConnection&) = delete;

    /// Connects unless connected; false, with `error` in words fit for the status bar,
    /// when there is no sound server. Called without the lock held.
    bool Connect(std::string& error);

    /// The connection's thread loop and context; valid after a successful Connect().
    pa_threaded_mainloop* Loop() const { return m_loop; }
    pa_context* Context() const { return m_context; }

    /// Waits, with the lock held, until `done` is true or `timeoutMs` has passed; whatever
    /// makes `done` true must signal the loop. Returns `done`.
    template <typename Done> bool WaitUntil(Done done, int timeoutMs);

    /// The loop's lock for a scope.
    class CLock
    {
    public:
        explicit CLock(pa_threaded_mainloop* loop) : m_loop(loop)
        {
            if (m_loop)
                pa_threaded_mainloop_lock(m_loop);
        }
        ~CLock()
        {
            if (m_loop)
                pa_threaded_mainloop_unlock(m_loop);
        }
        CLock(const CLock&) = delete;
        CLock& operator=(const CLock&) = delete;

    private:
        pa_threaded_mainloop* m_loop;
    };

    /// Why the server refused, in words fit for the status bar.
    std::string Reason() const;

private:
    void Close();
    struct Timeout
    {
        pa_threaded_mainloop* loop;
        bool passed;
    };
    static void StateChanged(pa_context* context, void* self);
    static void TimedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* timeout);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
};

template <typename Done> bool CPulseConnection::WaitUntil(Done done, int timeoutMs)
{
    Timeout timeout = {m_loop, false};
    pa_time_event* timer = nullptr;
    if (!done())
        timer = pa_context_rttime_new(m_context, pa_rtclock_now() + timeoutMs * PA_USEC_PER_MSEC,
                                      &CPulseConnection::TimedOut, &timeout);
    while (!done() && !timeout.passed)
        pa_threaded_mainloop_wait(m_loop);
    if (timer)
        pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
    return done();
}
