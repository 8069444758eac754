#pragma once

#include <functional>
#include <string>
#include <vector>

/// Plays a take of the learner's voice, held in memory, through the desktop's sound server:
/// a take sounds at once, without going through a file or the lesson's player.
///
/// Every call belongs to the GUI thread, and `ended` is called on it.
class ITakePlayer
{
public:
    virtual ~ITakePlayer() = default;

    /// Plays `samples` (mono, full scale ±1, at `sampleRate`), stopping what plays. False,
    /// with `error` in words fit for the status bar, when there is no sound server or no
    /// output. `ended` is called once the last sample has sounded, never after Stop().
    virtual bool Play(const std::vector<float>& samples, int sampleRate, std::function<void()> ended,
                      std::string& error) = 0;

    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
};
