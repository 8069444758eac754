#include "CSpeechEndDetector.h"

#include <algorithm>
#include <cmath>

CSpeechEndDetector::CSpeechEndDetector(int sampleRate)
    : m_frameLength(std::max(1, sampleRate / 50)), m_silenceFrames(std::max(1, kSilenceMs / 20))
{
}

void CSpeechEndDetector::Feed(const float* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const double sample = samples[i];
        m_sumSquares += sample * sample;
        if (++m_inFrame == m_frameLength)
            EndFrame();
    }
}

void CSpeechEndDetector::EndFrame()
{
    const double meanSquare = m_sumSquares / m_inFrame;
    m_sumSquares = 0;
    m_inFrame = 0;
    // Digital silence reads as far below any room.
    const double db = meanSquare > 1e-12 ? 10 * std::log10(meanSquare) : -120;
    if (m_ended)
        return;
    if (!m_roomKnown || db < m_roomDb)
    {
        m_roomDb = db;
        m_roomKnown = true;
    }
    if (db >= m_loudestDb)
        m_loudestDb = db;
    // Judged on every frame, so that speech from the take's first moment counts once the
    // quiet after it shows where the room stands.
    m_speechSeen = m_loudestDb > kSpeechFloorDb && m_loudestDb > m_roomDb + kAboveRoomDb;
    if (db < m_loudestDb - kBelowSpeechDb)
        ++m_quietFrames;
    else
        m_quietFrames = 0;
    if (m_speechSeen && m_quietFrames >= m_silenceFrames)
        m_ended = true;
}
