#pragma once

#include <cstddef>
#include <memory>

/// aubio's pitch tracker (YIN, its fast form) fed one hop of samples at a time.
/// The aubio objects live and die with the tracker.
class CAubioPitch
{
public:
    /// A tracker over windows of `windowSize` samples moving by `hopSize` at `sampleRate`.
    CAubioPitch(int sampleRate, std::size_t windowSize, std::size_t hopSize);
    ~CAubioPitch();
    CAubioPitch(const CAubioPitch&) = delete;
    CAubioPitch& operator=(const CAubioPitch&) = delete;

    /// Whether aubio could set the tracker up; Next() gives nothing but 0 otherwise.
    bool IsValid() const;

    /// The pitch in Hz of the window ending with the next `hopSize` samples (finite, full
    /// scale ±1), or 0 where it is unvoiced: quieter than the silence threshold, or a pitch
    /// aubio is not confident of.
    double Next(const float* hop);

private:
    struct Objects;
    std::unique_ptr<Objects> m_objects;
};
