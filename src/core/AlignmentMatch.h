#pragma once

#include <cstddef>
#include <vector>

/// How well a sentence's synthetic speech met the recording along the alignment: the
/// distances summed over its frames' steps, both for its frames in order and for the same
/// frames reversed in time, aligned alike. Speech that is really there is met much closer in
/// order than reversed; a sentence the recording does not hold is met about as closely
/// either way, whatever the voices and the recording's sound.
struct SentenceMatch
{
    double inOrder = 0;
    double reversed = 0;
    /// The sentence's synthetic frames, and the first and last frame of the recording the
    /// alignment meets them with.
    std::size_t frames = 0;
    std::size_t firstMet = 0;
    std::size_t lastMet = 0;
};

/// Reversed frames a match in order must come this far below, over the whole text, for the
/// text to be the recording's.
constexpr double kMatchingRatio = 0.9;
/// How many times faster than the synthetic speech a stretch of sentences at the end may be
/// met before it counts as missing from the recording (no one reads several sentences at
/// two and a half times the synthesiser's pace: the alignment has squeezed them into what
/// is left), and the fewest sentences such a stretch has.
constexpr double kMissingSpeed = 2.5;
constexpr std::size_t kLeastMissingSentences = 4;

/// Whether the sentences of `matches` as a whole are the recording's speech.
bool TextMatchesSpeech(const std::vector<SentenceMatch>& matches);

/// The first of the sentences at the end of the text the recording does not hold: the
/// longest run of at least kLeastMissingSentences at the end that the alignment met with a
/// stretch of the recording kMissingSpeed times shorter than their synthetic speech, or
/// more. matches.size() when there is none.
std::size_t FirstMissingAtEnd(const std::vector<SentenceMatch>& matches);
