#pragma once

/// The engine's two timers: 0 polls the playing position, 1 waits out the pause between
/// plays. Starting a running timer restarts it with the new interval.
class IEngineTimers
{
public:
    enum
    {
        kPoll = 0,
        kPause = 1,
    };

    virtual ~IEngineTimers() = default;

    /// Starts timer `id` to fire every `intervalMs` milliseconds; 0 gives the shortest
    /// interval the system offers.
    virtual void StartTimer(int id, int intervalMs) = 0;
    virtual void StopTimer(int id) = 0;
};
