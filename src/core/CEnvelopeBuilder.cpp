/*
 * Sums squared samples until a frame is full, then stores its mean as decibels; `m_filled` and
 * `m_sumOfSquares` carry a partial frame between calls to `Add`.
 */
#include "CEnvelopeBuilder.h"

#include <algorithm>
#include <cmath>

CEnvelopeBuilder::CEnvelopeBuilder(int sampleRate, double frameSeconds)
    : m_frameSeconds(frameSeconds),
      m_frameSamples(std::max<std::size_t>(
          1, static_cast<std::size_t>(std::lround(sampleRate * frameSeconds))))
{
}

void CEnvelopeBuilder::Add(const float* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        m_sumOfSquares += static_cast<double>(samples[i]) * samples[i];
        if (++m_filled == m_frameSamples)
            CloseFrame();
    }
}

void CEnvelopeBuilder::Finish()
{
    if (m_filled > 0)
        CloseFrame();
}

void CEnvelopeBuilder::CloseFrame()
{
    const double meanSquare = m_sumOfSquares / static_cast<double>(m_filled);
    // The logarithm of 0 is not finite, so silence gets the floor. A steady 0.1 has mean square
    // 0.01, which gives -20 dB.
    const double db = meanSquare > 0 ? 10.0 * std::log10(meanSquare) : kSilenceDb;
    m_levels.push_back(static_cast<float>(std::max<double>(db, kSilenceDb)));
    m_filled = 0;
    m_sumOfSquares = 0;
}
