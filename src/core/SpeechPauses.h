#pragma once

#include <optional>
#include <vector>

// Pauses in the speech of a recording, found on its energy envelope (CEnvelopeBuilder), and
// where a sentence's end goes when it is moved to one.

/// A stretch of the recording quiet enough to be a pause between words or sentences.
struct SpeechPause
{
    double start = 0; ///< seconds
    double end = 0;   ///< seconds

    bool operator==(const SpeechPause& other) const
    {
        return start == other.start && end == other.end;
    }
};

/// The shortest quiet stretch that counts as a pause: shorter ones are the closures of
/// stop consonants and the gaps between words run together.
constexpr double kMinPauseSeconds = 0.12;

/// The pauses of an envelope of `levels` (dB, one per frame of `frameSeconds`), in order.
/// A frame is quiet when its level is below a threshold set between the recording's
/// background level and its speech level (low and high percentiles of the levels), so that
/// a quiet recording and a loud one, a clean one and a hissing one, are read alike. A
/// recording without speech has no pauses.
std::vector<SpeechPause> FindSpeechPauses(const std::vector<float>& levels, double frameSeconds);

/// How far before the next sentence's start a pause may begin to end a sentence.
constexpr double kSnapBeforeSeconds = 0.6;
/// How far after it.
constexpr double kSnapAfterSeconds = 0.3;
/// What is kept of the quiet after the last sound, so the fading end of a word is heard.
constexpr double kSnapTailSeconds = 0.015;

/// Where a sentence that is followed by one starting at `nextStart` ends: at the start of
/// the pause nearest `nextStart` among those beginning within kSnapBeforeSeconds before it
/// and kSnapAfterSeconds after it, plus the tail (never past the pause's end). Nothing when
/// no pause begins there, or when that end would not be after `sentenceStart`.
std::optional<double> SnappedSentenceEnd(const std::vector<SpeechPause>& pauses,
                                         double sentenceStart, double nextStart);

/// How far from a sentence's start the speech onset it moves to may lie, either way.
constexpr double kOnsetReachSeconds = 0.5;

/// Where a sentence that the script starts at `start` starts in the speech: at the onset
/// (the end of a pause) nearest `start` within `reach`. A start inside a pause goes to that
/// pause's end, the speech it waits for, and to nothing when that is out of reach: an onset
/// before it would take in the speech the pause follows. Nothing when no onset is in reach.
std::optional<double> SpeechOnsetNear(const std::vector<SpeechPause>& pauses, double start,
                                      double reach = kOnsetReachSeconds);
