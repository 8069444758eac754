#pragma once

#include "CAubioMfcc.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Turns speech, fed piece by piece, into the cepstral frames a text is timed against: one
/// frame of CAubioMfcc::kCoefficients for each hop of 10 ms, the synthetic speech and the
/// recording alike, so that their frames can be compared one with another.
class CAlignmentFeatureStream
{
public:
    /// Frames of speech sampled at `sampleRate` (mono).
    explicit CAlignmentFeatureStream(int sampleRate);

    /// Adds the next `count` samples (full scale ±1; others are clipped, not finite is
    /// silence).
    void Add(const float* samples, std::size_t count);
    /// Adds `count` samples of silence.
    void AddSilence(std::size_t count);
    /// Feeds the window's last samples through, so that every hop begun has its frame.
    void Finish();

    /// The samples added so far.
    std::size_t SamplesAdded() const { return m_added; }
    /// The frame whose window is centred nearest after sample `sample`.
    std::size_t FrameAtSample(std::size_t sample) const;
    /// The time in seconds of the centre of frame `frame`'s window.
    double SecondsOfFrame(std::size_t frame) const;

    /// The frames so far, kCoefficients values each, in a row.
    const std::vector<float>& Frames() const { return m_frames; }
    std::vector<float> TakeFrames() { return std::move(m_frames); }
    std::size_t FrameCount() const { return m_frames.size() / CAubioMfcc::kCoefficients; }

private:
    void PushSample(float sample);

    int m_sampleRate;
    std::size_t m_hop;
    std::size_t m_window;
    CAubioMfcc m_mfcc;
    std::vector<float> m_hopSamples;
    std::size_t m_filled = 0;
    std::size_t m_added = 0;
    std::uint32_t m_dither = 0x12345678u;
    std::vector<float> m_frames;
};
