#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// Records the learner's voice from the desktop's sound server, one take at a time. The
/// study code talks to this interface only, so that it is tested with a scripted recorder
/// and the sound server stays a platform detail.
///
/// Every call belongs to the GUI thread; the recording itself runs on the sound server's
/// thread, and the samples so far are read by polling Samples().
class IRecorder
{
public:
    virtual ~IRecorder() = default;

    /// The rate of the samples a take holds, per second.
    virtual int SampleRate() const = 0;

    /// Starts a take from the default input. False, with `error` set in words fit for the
    /// status bar, when there is no sound server or no input device; nothing is under way
    /// then.
    virtual bool Start(std::string& error) = 0;

    virtual bool IsRecording() const = 0;

    /// The samples of the take under way from the `from`-th on: mono, full scale ±1.
    virtual std::vector<float> Samples(std::size_t from) const = 0;

    /// Why the last take ended by itself (the sound server went away or the input device
    /// was removed), in words fit for the status bar; empty when it did not.
    virtual std::string Failure() const { return {}; }

    /// Ends the take under way and gives all of its samples; empty when none was under way.
    virtual std::vector<float> Stop() = 0;
};
