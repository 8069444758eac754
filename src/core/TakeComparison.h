#pragma once

#include <atomic>
#include <vector>

/// How a take of the learner's voice follows the original sentence, and the curves that
/// show it. The take is aligned to the original by dynamic time warping, so that each of
/// the original's frames has its counterpart in the take.
struct TakeComparison
{
    /// How the aligned take's timing follows the original's: 1 when the take keeps the
    /// original's rhythm (at any overall speed), towards 0 as its parts stretch and shrink
    /// against each other. 0 when either has no speech.
    double rhythm = 0;
    /// Correlation of the two pitch contours in semitones, each relative to its speaker's
    /// own mean, over the aligned voiced frames, mapped to 0..1; 0 when either has too
    /// little voiced speech to tell.
    double intonation = 0;

    /// The seconds each entry of the curves below stands for.
    double frameSeconds = 0;
    /// Peak levels (0..1) of the original and of the take, each on its own time axis.
    std::vector<float> originalWave;
    std::vector<float> takeWave;
    /// Pitch in semitones relative to the speaker's own mean, on the original's time axis
    /// (the take's through the alignment); NaN where unvoiced.
    std::vector<double> originalPitch;
    std::vector<double> takePitch;

    /// Whether the take held any speech at all.
    bool takeHasSpeech = false;
};

/// Compares a take with the original sentence, both mono samples at `sampleRate`. Returns
/// early with an empty comparison once `cancel` is set.
TakeComparison CompareTake(const std::vector<float>& original, const std::vector<float>& take,
                           int sampleRate, const std::atomic<bool>& cancel);
