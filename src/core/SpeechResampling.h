#pragma once

#include <vector>

/// `samples` at `fromRate` brought to `toRate` by windowed-sinc interpolation, filtered
/// below the lower rate's Nyquist frequency: good enough for the spectrum of speech, quick
/// enough for an hour of it. The same samples when the rates are equal; empty when either
/// rate is not positive.
std::vector<float> ResampledSpeech(const std::vector<float>& samples, int fromRate, int toRate);
