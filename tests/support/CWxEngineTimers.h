#pragma once

#include "CClickToReadEngine.h"
#include "IEngineTimers.h"

#include <wx/timer.h>

#include <algorithm>

/// The engine's two timers as real wxTimers that tick the engine, for tests and
/// benchmarks that run the engine on the real player and the real clock.
class CWxEngineTimers : public IEngineTimers
{
public:
    CWxEngineTimers()
    {
        for (int id = 0; id < 2; ++id)
        {
            m_timers[id].SetOwner(&m_events, id);
            m_events.Bind(
                wxEVT_TIMER,
                [this, id](wxTimerEvent&)
                {
                    if (m_engine)
                        m_engine->OnTimer(id);
                },
                id);
        }
    }
    ~CWxEngineTimers() override
    {
        for (wxTimer& timer : m_timers)
            timer.Stop();
    }

    void SetEngine(CClickToReadEngine* engine) { m_engine = engine; }

    void StartTimer(int id, int intervalMs) override
    {
        if (id == kPoll || id == kPause)
            m_timers[id].Start(std::max(intervalMs, 1));
    }
    void StopTimer(int id) override
    {
        if (id == kPoll || id == kPause)
            m_timers[id].Stop();
    }

private:
    wxEvtHandler m_events;
    wxTimer m_timers[2];
    CClickToReadEngine* m_engine = nullptr;
};
