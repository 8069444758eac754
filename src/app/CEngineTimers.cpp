#include "CEngineTimers.h"

#include <algorithm>

CEngineTimers::CEngineTimers(Enter enter, std::function<void(int)> onTick)
    : m_enter(std::move(enter)), m_onTick(std::move(onTick))
{
    for (int id : {kPoll, kPause})
    {
        m_timers[id].Bind(wxEVT_TIMER,
                          [this, id](wxTimerEvent&)
                          {
                              // Ticks that pile up behind a long page call count once.
                              if (m_pending[id])
                                  return;
                              m_pending[id] = true;
                              const unsigned generation = m_generation[id];
                              m_enter(
                                  [this, id, generation]
                                  {
                                      m_pending[id] = false;
                                      // A tick that waited behind a page call is void if the timer
                                      // was stopped or restarted meanwhile.
                                      if (generation == m_generation[id] &&
                                          m_timers[id].IsRunning())
                                          m_onTick(id);
                                  });
                          });
    }
}

CEngineTimers::~CEngineTimers()
{
    for (wxTimer& timer : m_timers)
        timer.Stop();
}

void CEngineTimers::StartTimer(int id, int intervalMs)
{
    if (id != kPoll && id != kPause)
        return;
    ++m_generation[id];
    // GLib timers go down to 1 ms, the shortest interval there is.
    m_timers[id].Start(std::max(intervalMs, 1));
}

void CEngineTimers::StopTimer(int id)
{
    if (id != kPoll && id != kPause)
        return;
    ++m_generation[id];
    m_timers[id].Stop();
}

bool CEngineTimers::IsRunning(int id) const
{
    return (id == kPoll || id == kPause) && m_timers[id].IsRunning();
}
