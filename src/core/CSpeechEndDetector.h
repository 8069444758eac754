#pragma once

#include <cstddef>

/// Tells from the levels of a take as it comes in when the learner has finished speaking:
/// speech was heard, and then the sound stayed well below the speech for a while. The
/// threshold follows the speech, so a quiet speaker in a quiet room and a loud one over a
/// fan both end; a steady noise alone is never taken for speech.
///
/// Samples are looked at in frames of 20 ms: a frame is speech when it stands clearly
/// above the quietest frame heard so far (the room) and above an absolute floor.
class CSpeechEndDetector
{
public:
    /// How long the sound must stay below the speech before it has ended.
    static constexpr int kSilenceMs = 500;
    /// How far below the loudest speech frame the sound counts as silence, in decibels.
    static constexpr double kBelowSpeechDb = 20;
    /// How far above the room a frame must stand to be speech, in decibels.
    static constexpr double kAboveRoomDb = 12;
    /// Frames quieter than this never count as speech, in decibels below full scale.
    static constexpr double kSpeechFloorDb = -50;

    explicit CSpeechEndDetector(int sampleRate);

    /// Takes the next samples of the take (mono, full scale ±1).
    void Feed(const float* samples, std::size_t count);

    bool SpeechSeen() const { return m_speechSeen; }
    /// Whether speech was heard and has ended since.
    bool SpeechEnded() const { return m_ended; }

private:
    void EndFrame();

    int m_frameLength;
    int m_silenceFrames;
    double m_sumSquares = 0;
    int m_inFrame = 0;
    double m_roomDb = 0;
    bool m_roomKnown = false;
    double m_loudestDb = -200;
    bool m_speechSeen = false;
    int m_quietFrames = 0;
    bool m_ended = false;
};
