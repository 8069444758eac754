#include "DtwAlignment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
/// Frames averaged in groups of `group` (the last group may be shorter).
std::vector<float> AveragedFrames(const std::vector<float>& frames, std::size_t dimensions,
                                  std::size_t group)
{
    const std::size_t count = frames.size() / dimensions;
    if (group <= 1)
        return frames;
    const std::size_t groups = (count + group - 1) / group;
    std::vector<float> averaged(groups * dimensions, 0.0f);
    for (std::size_t g = 0; g < groups; ++g)
    {
        const std::size_t begin = g * group;
        const std::size_t end = std::min(count, begin + group);
        for (std::size_t f = begin; f < end; ++f)
            for (std::size_t d = 0; d < dimensions; ++d)
                averaged[g * dimensions + d] += frames[f * dimensions + d];
        for (std::size_t d = 0; d < dimensions; ++d)
            averaged[g * dimensions + d] /= static_cast<float>(end - begin);
    }
    return averaged;
}

/// The band's half width: a share of the take's frames, and at least a few.
constexpr double kHalfBandShare = 0.25;
constexpr double kLeastHalfBand = 12;

std::size_t GroupFor(std::size_t count)
{
    return (count + kMaxAlignedFrames - 1) / kMaxAlignedFrames;
}

enum Step : std::uint8_t
{
    kDiagonal,
    kOriginalOnly, ///< the original moves on, the take stays
    kTakeOnly,     ///< the take moves on, the original stays
};
} // namespace

std::vector<double> AlignByDtw(const std::vector<float>& original, const std::vector<float>& take,
                               std::size_t dimensions, const std::atomic<bool>& cancel)
{
    if (dimensions == 0 || original.size() < dimensions || take.size() < dimensions || cancel)
        return {};
    const std::size_t originalFrames = original.size() / dimensions;
    const std::size_t takeFrames = take.size() / dimensions;
    const std::size_t originalGroup = GroupFor(originalFrames);
    const std::size_t takeGroup = GroupFor(takeFrames);
    const std::vector<float> a = AveragedFrames(original, dimensions, originalGroup);
    const std::vector<float> b = AveragedFrames(take, dimensions, takeGroup);
    const std::size_t n = a.size() / dimensions;
    const std::size_t m = b.size() / dimensions;

    auto distance = [&](std::size_t i, std::size_t j)
    {
        float sum = 0;
        const float* x = &a[i * dimensions];
        const float* y = &b[j * dimensions];
        for (std::size_t d = 0; d < dimensions; ++d)
            sum += (x[d] - y[d]) * (x[d] - y[d]);
        return std::sqrt(sum);
    };

    // Each original frame meets the take within a band around the straight line between
    // both ends: a path that strays further is no longer the same sentence, and the band
    // halves the work.
    // A single original frame meets all of the take.
    const double slope =
        n > 1 ? static_cast<double>(m - 1) / static_cast<double>(n - 1) : static_cast<double>(m);
    const auto halfBand = static_cast<std::ptrdiff_t>(
        std::max<double>(kLeastHalfBand, kHalfBandShare * static_cast<double>(m)) + slope);
    auto bandOf = [&](std::size_t i, std::size_t& first, std::size_t& last)
    {
        const auto centre =
            static_cast<std::ptrdiff_t>(std::lround(slope * static_cast<double>(i)));
        first = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, centre - halfBand));
        last = static_cast<std::size_t>(
            std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(m) - 1, centre + halfBand));
    };

    // The cheapest cost of a path to each cell is kept for two rows only (infinite outside
    // the band); the steps taken are kept for all, to trace the path back.
    constexpr float kOutside = std::numeric_limits<float>::infinity();
    std::vector<std::uint8_t> steps(n * m, kDiagonal);
    std::vector<float> previous(m, kOutside), current(m, kOutside);
    std::size_t previousFirst = 0, previousLast = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        if (i % 32 == 0 && cancel)
            return {};
        std::size_t first, last;
        bandOf(i, first, last);
        std::uint8_t* rowSteps = &steps[i * m];
        for (std::size_t j = first; j <= last; ++j)
        {
            float best = kOutside;
            std::uint8_t step = kDiagonal;
            if (i == 0 && j == 0)
                best = 0;
            else
            {
                if (i > 0 && j > 0)
                    best = previous[j - 1];
                if (i > 0 && previous[j] < best)
                {
                    best = previous[j];
                    step = kOriginalOnly;
                }
                if (j > first && current[j - 1] < best)
                {
                    best = current[j - 1];
                    step = kTakeOnly;
                }
            }
            current[j] = best + distance(i, j);
            rowSteps[j] = step;
        }
        // Only this row's band is valid in the next; the rest of the old row goes.
        for (std::size_t j = previousFirst; j <= previousLast && i > 0; ++j)
            previous[j] = kOutside;
        std::swap(previous, current);
        previousFirst = first;
        previousLast = last;
    }

    // Back from the last cell; each original frame gets the mean of the take frames the
    // path meets it at.
    std::vector<double> sum(n, 0.0);
    std::vector<std::size_t> count(n, 0);
    std::size_t i = n - 1, j = m - 1;
    for (;;)
    {
        sum[i] += static_cast<double>(j);
        ++count[i];
        if (i == 0 && j == 0)
            break;
        switch (steps[i * m + j])
        {
        case kDiagonal:
            --i;
            --j;
            break;
        case kOriginalOnly:
            --i;
            break;
        case kTakeOnly:
            --j;
            break;
        }
    }

    // Back to the frames before averaging: a group's frames share its take frame.
    std::vector<double> takeFrameOf(originalFrames);
    const double takeScale = static_cast<double>(takeGroup);
    const double lastTakeFrame = static_cast<double>(takeFrames - 1);
    for (std::size_t f = 0; f < originalFrames; ++f)
    {
        const std::size_t g = f / originalGroup;
        const double meanGroup = sum[g] / static_cast<double>(count[g]);
        takeFrameOf[f] = std::min(lastTakeFrame, (meanGroup + 0.5) * takeScale - 0.5);
    }
    return takeFrameOf;
}
