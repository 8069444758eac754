#include "CAlignmentFeatureStream.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kHopSeconds = 0.01;
constexpr double kWindowSeconds = 0.032;
/// A faint hiss added to every sample: digital silence has no spectrum to speak of, and
/// silence in synthetic speech should look like the quiet of a clean recording.
constexpr float kDitherAmplitude = 5e-4f;

std::size_t PowerOfTwoAtLeast(double samples)
{
    std::size_t size = 64;
    while (static_cast<double>(size) < samples)
        size *= 2;
    return size;
}

std::size_t HopFor(int sampleRate)
{
    return std::max<std::size_t>(1,
                                 static_cast<std::size_t>(std::lround(sampleRate * kHopSeconds)));
}
} // namespace

CAlignmentFeatureStream::CAlignmentFeatureStream(int sampleRate)
    : m_sampleRate(std::max(1, sampleRate)), m_hop(HopFor(m_sampleRate)),
      m_window(PowerOfTwoAtLeast(m_sampleRate * kWindowSeconds)),
      m_mfcc(m_sampleRate, m_window, m_hop), m_hopSamples(m_hop)
{
}

void CAlignmentFeatureStream::PushSample(float sample)
{
    m_dither = m_dither * 1664525u + 1013904223u;
    const float noise = kDitherAmplitude * (static_cast<float>(m_dither >> 8) / 8388608.0f - 1.0f);
    const float clean = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
    m_hopSamples[m_filled++] = clean + noise;
    if (m_filled < m_hop)
        return;
    m_filled = 0;
    const std::size_t at = m_frames.size();
    m_frames.resize(at + CAubioMfcc::kCoefficients);
    m_mfcc.Next(m_hopSamples.data(), &m_frames[at]);
    for (std::size_t c = 0; c < CAubioMfcc::kCoefficients; ++c)
        if (!std::isfinite(m_frames[at + c]))
            m_frames[at + c] = 0;
}

void CAlignmentFeatureStream::Add(const float* samples, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        PushSample(samples[k]);
    m_added += count;
}

void CAlignmentFeatureStream::AddSilence(std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        PushSample(0.0f);
    m_added += count;
}

void CAlignmentFeatureStream::Finish()
{
    // The window of the last hop begun is centred half a window before its end: feed
    // silence until that centre is passed for every sample added.
    const std::size_t target = m_added + m_window;
    std::size_t fed = m_added;
    while (fed < target || m_filled != 0)
    {
        PushSample(0.0f);
        ++fed;
    }
}

std::size_t CAlignmentFeatureStream::FrameAtSample(std::size_t sample) const
{
    // Frame f's window ends with sample (f + 1) * hop, so its centre is half a window
    // earlier.
    const double frame = (static_cast<double>(sample) + static_cast<double>(m_window) / 2) /
                             static_cast<double>(m_hop) -
                         1;
    return static_cast<std::size_t>(std::max(0.0, std::ceil(frame - 1e-9)));
}

double CAlignmentFeatureStream::SecondsOfFrame(std::size_t frame) const
{
    const double centre = static_cast<double>(frame + 1) * static_cast<double>(m_hop) -
                          static_cast<double>(m_window) / 2;
    return std::max(0.0, centre / m_sampleRate);
}
