#pragma once

#include "SpeechPauses.h"

#include <vector>

/// How far from a sentence start found by aligning the speech the onset it moves to may be.
constexpr double kOnsetWindowSeconds = 0.3;

/// Where a sentence found to start at `start` starts in speech with `pauses` (in order): at
/// the end of the pause `start` falls in however long it is, since an aligned start inside
/// silence only means the speech comes later; else at the onset nearest `start` within
/// kOnsetWindowSeconds (SpeechOnsetNear); else at `start`.
double AlignedSentenceStart(const std::vector<SpeechPause>& pauses, double start);
