#pragma once

#include "SpeechPauses.h"

#include <vector>

/// How far from a sentence start found by aligning the speech the onset it moves to may be.
constexpr double kOnsetWindowSeconds = 0.3;

/// Where a sentence found to start at `start` starts in speech with `pauses` (in order): at
/// the end of the pause `start` falls in, else at the end of a pause nearest `start` within
/// kOnsetWindowSeconds either side (the speech that follows a pause), else at `start`.
double SpeechOnsetNear(const std::vector<SpeechPause>& pauses, double start);
