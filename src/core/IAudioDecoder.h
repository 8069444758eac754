#pragma once

#include <algorithm>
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

    /// Decodes the stretch from `startSeconds` to `endSeconds` of the recording at `path`,
    /// as Decode() would give those samples (an end past the recording's is its end). This
    /// one decodes the whole recording and keeps the stretch; a decoder that can seek does
    /// better.
    virtual bool DecodeRange(const std::string& path, int sampleRate, double startSeconds,
                             double endSeconds, const Sink& sink, const std::atomic<bool>& cancel,
                             std::string& error)
    {
        const auto first = static_cast<std::size_t>(std::max(0.0, startSeconds) * sampleRate + 0.5);
        const auto last = static_cast<std::size_t>(std::max(0.0, endSeconds) * sampleRate + 0.5);
        std::size_t at = 0;
        return Decode(
            path, sampleRate,
            [&](const float* samples, std::size_t count)
            {
                const std::size_t from = std::max(at, first), to = std::min(at + count, last);
                if (from < to)
                    sink(samples + (from - at), to - from);
                at += count;
            },
            {}, cancel, error);
    }
};
