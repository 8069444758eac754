#pragma once

#include "IEngineTimers.h"

#include <wx/timer.h>

#include <functional>

class CWebBridge;

/// The engine's two timers as wx timers. Their ticks enter through the bridge, so a tick
/// that comes while the page is answering a call waits until that call is done.
class CEngineTimers : public IEngineTimers
{
public:
    /// `onTick(id)` runs for every tick of timer `id`.
    CEngineTimers(CWebBridge& bridge, std::function<void(int)> onTick);
    ~CEngineTimers() override;

    void StartTimer(int id, int intervalMs) override;
    void StopTimer(int id) override;
    bool IsRunning(int id) const;

private:
    CWebBridge& m_bridge;
    std::function<void(int)> m_onTick;
    wxTimer m_timers[2];
    /// Bumped by every start and stop, so a tick queued before a stop is dropped.
    unsigned m_generation[2] = {0, 0};
    bool m_pending[2] = {false, false};
};
