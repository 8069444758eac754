#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

/// Decodes a recording to plain samples, for analysing its sound.
class IAudioDecoder
{
public:
    virtual ~IAudioDecoder() = default;

    /// Receives the next samples, mono, full scale ±1.
    using Sink = std::function<void(const float* samples, std::size_t count)>;
    /// Told how far decoding has come, 0 to 1, now and then.
    using Progress = std::function<void(double fraction)>;

    /// Decodes the whole recording at `path` to mono samples at `sampleRate`, in order.
    /// Stops early, unsuccessfully, once `cancel` is set. On failure returns false and sets
    /// `error` to the reason, in words fit for the learner.
    virtual bool Decode(const std::string& path, int sampleRate, const Sink& sink,
                        const Progress& progress, const std::atomic<bool>& cancel,
                        std::string& error) = 0;
};
