#pragma once

#include "IEngineTimers.h"

#include <wx/timer.h>

#include <functional>

/// The engine's two timers as wx timers. In the program their ticks enter through the
/// bridge (CWebBridge::Post), so a tick that comes while the page is answering a call
/// waits until that call is done.
class CEngineTimers : public IEngineTimers
{
public:
    using Enter = std::function<void(std::function<void()>)>;

    /// `onTick(id)` runs for every tick of timer `id`, entered through `enter`.
    CEngineTimers(Enter enter, std::function<void(int)> onTick);
    ~CEngineTimers() override;

    void StartTimer(int id, int intervalMs) override;
    void StopTimer(int id) override;
    bool IsRunning(int id) const;

private:
    Enter m_enter;
    std::function<void(int)> m_onTick;
    wxTimer m_timers[2];
    /// Bumped by every start and stop, so a tick queued before a stop is dropped.
    unsigned m_generation[2] = {0, 0};
    bool m_pending[2] = {false, false};
};
