/*
 * Cuts both recordings into frames of a hundredth of a second and keeps the loudest absolute
 * sample of each as the wave curve. The pitch curves are filled with NAN, and a cancel or a sample
 * rate that is not positive returns the default comparison.
 */
#include "TakeComparison.h"

#include <algorithm>
#include <cmath>

// Stands in for the comparison until the program has one: the curves are the two
// waveforms' peaks, and no score is given.
namespace
{
std::vector<float> Peaks(const std::vector<float>& samples, std::size_t frame)
{
    std::vector<float> peaks;
    for (std::size_t at = 0; at < samples.size(); at += frame)
    {
        float peak = 0;
        for (std::size_t i = at; i < std::min(samples.size(), at + frame); ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        // Samples may exceed full scale, so the peak is capped at 1; the last frame may be shorter
        // than the others.
        peaks.push_back(std::min(peak, 1.0f));
    }
    return peaks;
}
} // namespace

TakeComparison CompareTake(const std::vector<float>& original, const std::vector<float>& take,
                           int sampleRate, const std::atomic<bool>& cancel)
{
    TakeComparison comparison;
    if (cancel || sampleRate <= 0)
        return comparison;
    // At 44100 Hz a frame holds 441 samples.
    const std::size_t frame = std::size_t(sampleRate) / 100;
    comparison.frameSeconds = 0.01;
    comparison.originalWave = Peaks(original, frame);
    comparison.takeWave = Peaks(take, frame);
    comparison.originalPitch.assign(comparison.originalWave.size(), NAN);
    comparison.takePitch.assign(comparison.originalWave.size(), NAN);
    comparison.takeHasSpeech = std::any_of(comparison.takeWave.begin(), comparison.takeWave.end(),
                                           [](float peak) { return peak > 0.05f; });
    return comparison;
}
