#pragma once

#include <cstddef>
#include <vector>

/// Turns a recording's samples into its energy envelope: the level of each short frame of
/// sound, in decibels below full scale. Quiet frames are the pauses in the speech.
class CEnvelopeBuilder
{
public:
    /// Frames of `frameSeconds` of a recording sampled at `sampleRate` (mono).
    CEnvelopeBuilder(int sampleRate, double frameSeconds);

    /// Adds the next `count` samples (full scale is ±1).
    void Add(const float* samples, std::size_t count);
    /// Closes the last, partial frame; the envelope is complete after it.
    void Finish();

    /// One level a frame, dB (at least kSilenceDb).
    const std::vector<float>& Levels() const { return m_levels; }
    double FrameSeconds() const { return m_frameSeconds; }

    /// The level given to a frame of digital silence.
    static constexpr float kSilenceDb = -100.0f;

private:
    void CloseFrame();

    double m_frameSeconds;
    std::size_t m_frameSamples;
    std::size_t m_filled = 0;
    double m_sumOfSquares = 0;
    std::vector<float> m_levels;
};
