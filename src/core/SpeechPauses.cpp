/*
 * Turns a recording's level envelope into a list of pauses in time order, then finds where
 * sentence starts and ends fall on them. FindSpeechPauses takes its threshold from the recording's
 * own levels and keeps the quiet runs that last long enough. SnappedSentenceEnd and
 * SpeechOnsetNear binary search such a list for their first candidate, so it must stay ordered by
 * start and by end. Both return nothing when no pause fits, which leaves the fallback to the
 * caller.
 */
#include "SpeechPauses.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The level below which `fraction` of the frames lie.
float Percentile(std::vector<float> levels, double fraction)
{
    // `levels` must not be empty, or the size less one wraps round. The index is cut down: 0.95 of
    // 10 levels gives 8.55, so 8.
    const std::size_t at =
        static_cast<std::size_t>(fraction * static_cast<double>(levels.size() - 1));
    std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(at),
                     levels.end());
    return levels[at];
}

/// Where between the background level and the speech level a quiet frame's level lies.
constexpr double kThresholdPlace = 0.3;
/// Less apart than this, background and speech are one: there is no speech to pause.
constexpr double kMinSpeechRangeDb = 12.0;
} // namespace

std::vector<SpeechPause> FindSpeechPauses(const std::vector<float>& levels, double frameSeconds)
{
    std::vector<SpeechPause> pauses;
    if (levels.empty() || frameSeconds <= 0)
        return pauses;
    const float background = Percentile(levels, 0.05);
    const float speech = Percentile(levels, 0.95);
    if (speech - background < kMinSpeechRangeDb)
        return pauses;
    // With the background at -60 dB and speech at -20 dB, frames below -48 dB are quiet.
    const double threshold = background + kThresholdPlace * (speech - background);
    // The small subtraction keeps a quotient that rounding lifts just above a whole number from
    // costing an extra frame.
    const std::size_t minFrames =
        static_cast<std::size_t>(std::ceil(kMinPauseSeconds / frameSeconds - 1e-9));
    std::size_t quietFrom = 0;
    bool quiet = false;
    // Runs one step past the last frame, which counts as not quiet, so that a pause lasting to the
    // end is closed too.
    for (std::size_t i = 0; i <= levels.size(); ++i)
    {
        const bool frameQuiet = i < levels.size() && levels[i] < threshold;
        if (frameQuiet && !quiet)
        {
            quietFrom = i;
            quiet = true;
        }
        else if (!frameQuiet && quiet)
        {
            quiet = false;
            if (i - quietFrom >= minFrames)
                pauses.push_back({static_cast<double>(quietFrom) * frameSeconds,
                                  static_cast<double>(i) * frameSeconds});
        }
    }
    return pauses;
}

std::optional<double> SnappedSentenceEnd(const std::vector<SpeechPause>& pauses,
                                         double sentenceStart, double nextStart)
{
    const SpeechPause* nearest = nullptr;
    double nearestDistance = 0;
    const auto first =
        std::lower_bound(pauses.begin(), pauses.end(), nextStart - kSnapBeforeSeconds,
                         [](const SpeechPause& pause, double time) { return pause.start < time; });
    for (auto pause = first; pause != pauses.end() && pause->start <= nextStart + kSnapAfterSeconds;
         ++pause)
    {
        // Nought when the next start lies inside the pause.
        const double distance = std::max({0.0, pause->start - nextStart, nextStart - pause->end});
        // Strictly less, so of two pauses equally near the earlier one wins.
        if (!nearest || distance < nearestDistance)
        {
            nearest = &*pause;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return std::nullopt;
    // A pause from 2.0 to 2.5 gives 2.015.
    const double end = std::min(nearest->start + kSnapTailSeconds, nearest->end);
    if (end <= sentenceStart)
        return std::nullopt;
    return end;
}

std::optional<double> SpeechOnsetNear(const std::vector<SpeechPause>& pauses, double start,
                                      double reach)
{
    // The pauses are in order: the first that ends in reach or later.
    auto pause =
        std::lower_bound(pauses.begin(), pauses.end(), start - reach,
                         [](const SpeechPause& pause, double time) { return pause.end < time; });
    std::optional<double> nearest;
    for (; pause != pauses.end() && pause->start <= start + reach; ++pause)
    {
        // The pause's end is left out: a start exactly there is already at an onset and is matched
        // below at distance nought.
        if (start >= pause->start && start < pause->end)
        {
            if (pause->end - start <= reach)
                return pause->end;
            // Drops an earlier onset already held in `nearest`.
            return std::nullopt;
        }
        if (std::abs(pause->end - start) <= reach &&
            (!nearest || std::abs(pause->end - start) < std::abs(*nearest - start)))
            nearest = pause->end;
    }
    return nearest;
}
