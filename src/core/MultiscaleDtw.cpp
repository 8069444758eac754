#include "MultiscaleDtw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/// Frames averaged into one from a level to the next coarser.
constexpr std::size_t kCoarsening = 4;
/// A level with no more frames than this on either side is aligned without a band.
constexpr std::size_t kMostCoarsestFrames = 3000;
/// How far, in its own frames, a finer level may stray from the coarser level's path.
constexpr std::size_t kRadius = 20;

/// What a step that moves on in the rows alone weighs its distance by: lingering on one
/// frame of the columns costs less than keeping pace, so that rows the columns do not hold
/// (a heading the reader passes over) are passed over in one frame rather than taking the
/// next rows' frames.
constexpr double kRowOnlyWeight = 0.5;

/// For each row, the columns [first, last] the path may visit there.
struct Band
{
    std::vector<std::size_t> first;
    std::vector<std::size_t> last;
};

enum Step : std::uint8_t
{
    kDiagonal,
    kRowOnly,    ///< the row moves on, the column stays
    kColumnOnly, ///< the column moves on, the row stays
};

std::vector<float> Coarsened(const std::vector<float>& frames, std::size_t dimensions)
{
    const std::size_t count = frames.size() / dimensions;
    const std::size_t groups = (count + kCoarsening - 1) / kCoarsening;
    std::vector<float> coarse(groups * dimensions, 0.0f);
    for (std::size_t g = 0; g < groups; ++g)
    {
        const std::size_t begin = g * kCoarsening;
        const std::size_t end = std::min(count, begin + kCoarsening);
        for (std::size_t f = begin; f < end; ++f)
            for (std::size_t d = 0; d < dimensions; ++d)
                coarse[g * dimensions + d] += frames[f * dimensions + d];
        for (std::size_t d = 0; d < dimensions; ++d)
            coarse[g * dimensions + d] /= static_cast<float>(end - begin);
    }
    return coarse;
}

/// The band of a finer level of `rows` by `columns` frames around `path` of the coarser.
Band BandAround(const std::vector<WarpStep>& path, std::size_t rows, std::size_t columns)
{
    Band band;
    band.first.assign(rows, columns);
    band.last.assign(rows, 0);
    for (const WarpStep& step : path)
    {
        const std::size_t firstRow = step.row * kCoarsening;
        const std::size_t lastRow = std::min(rows, firstRow + kCoarsening);
        const std::size_t firstColumn =
            std::min(columns - 1, std::size_t(step.column) * kCoarsening);
        const std::size_t lastColumn = std::min(columns - 1, firstColumn + kCoarsening - 1);
        for (std::size_t r = firstRow; r < lastRow; ++r)
        {
            band.first[r] = std::min(band.first[r], firstColumn);
            band.last[r] = std::max(band.last[r], lastColumn);
        }
    }
    for (std::size_t r = 0; r < rows; ++r)
    {
        band.first[r] = band.first[r] > kRadius ? band.first[r] - kRadius : 0;
        band.last[r] = std::min(columns - 1, band.last[r] + kRadius);
    }
    // Rising edges keep every row's stretch joined to the next one's.
    for (std::size_t r = rows - 1; r-- > 0;)
        band.first[r] = std::min(band.first[r], band.first[r + 1]);
    for (std::size_t r = 1; r < rows; ++r)
        band.last[r] = std::max(band.last[r], band.last[r - 1]);
    band.first.front() = 0;
    band.last.back() = columns - 1;
    return band;
}

Band FullBand(std::size_t rows, std::size_t columns)
{
    return {std::vector<std::size_t>(rows, 0), std::vector<std::size_t>(rows, columns - 1)};
}

/// The cheapest path within `band`; empty when cancelled.
std::vector<WarpStep> BandedPath(const std::vector<float>& a, const std::vector<float>& b,
                                 std::size_t dimensions, const Band& band,
                                 const std::atomic<bool>& cancel)
{
    const std::size_t n = a.size() / dimensions;
    const std::size_t m = b.size() / dimensions;
    std::vector<std::size_t> offsets(n + 1, 0);
    for (std::size_t r = 0; r < n; ++r)
        offsets[r + 1] = offsets[r] + (band.last[r] - band.first[r] + 1);
    std::vector<std::uint8_t> steps(offsets[n], kDiagonal);

    constexpr double kOutside = std::numeric_limits<double>::infinity();
    std::vector<double> previous, current;
    std::size_t previousFirst = 0, previousLast = 0;
    for (std::size_t r = 0; r < n; ++r)
    {
        if (r % 256 == 0 && cancel)
            return {};
        const std::size_t first = band.first[r], last = band.last[r];
        current.assign(last - first + 1, kOutside);
        std::uint8_t* rowSteps = &steps[offsets[r]];
        for (std::size_t c = first; c <= last; ++c)
        {
            const double distance = FrameDistance(a, r, b, c, dimensions);
            double best = kOutside;
            std::uint8_t step = kDiagonal;
            if (r == 0 && c == 0)
                best = distance;
            if (r > 0 && c > 0 && c - 1 >= previousFirst && c - 1 <= previousLast)
                best = previous[c - 1 - previousFirst] + distance;
            if (r > 0 && c >= previousFirst && c <= previousLast &&
                previous[c - previousFirst] + kRowOnlyWeight * distance < best)
            {
                best = previous[c - previousFirst] + kRowOnlyWeight * distance;
                step = kRowOnly;
            }
            if (c > first && current[c - 1 - first] + distance < best)
            {
                best = current[c - 1 - first] + distance;
                step = kColumnOnly;
            }
            current[c - first] = best;
            rowSteps[c - first] = step;
        }
        std::swap(previous, current);
        previousFirst = first;
        previousLast = last;
    }

    std::vector<WarpStep> path;
    std::size_t r = n - 1, c = m - 1;
    while (true)
    {
        path.push_back({static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c)});
        if (r == 0 && c == 0)
            break;
        const std::uint8_t step = steps[offsets[r] + (c - band.first[r])];
        if (r == 0 || (step == kColumnOnly && c > 0))
            --c;
        else if (c == 0 || step == kRowOnly)
            --r;
        else
        {
            --r;
            --c;
        }
    }
    std::reverse(path.begin(), path.end());
    return path;
}
} // namespace

float FrameDistance(const std::vector<float>& rows, std::size_t row,
                    const std::vector<float>& columns, std::size_t column, std::size_t dimensions)
{
    const float* x = &rows[row * dimensions];
    const float* y = &columns[column * dimensions];
    float sum = 0;
    for (std::size_t d = 0; d < dimensions; ++d)
        sum += (x[d] - y[d]) * (x[d] - y[d]);
    return std::sqrt(sum);
}

std::vector<WarpStep> MultiscaleDtwPath(const std::vector<float>& rows,
                                        const std::vector<float>& columns, std::size_t dimensions,
                                        const std::function<void(double)>& progress,
                                        const std::atomic<bool>& cancel)
{
    if (dimensions == 0 || rows.size() < dimensions || columns.size() < dimensions || cancel)
        return {};
    // levels[0] is the frames as they are (not copied), each next one a quarter as many.
    std::vector<std::pair<std::vector<float>, std::vector<float>>> coarser;
    auto level =
        [&](std::size_t l) -> std::pair<const std::vector<float>*, const std::vector<float>*>
    {
        if (l == 0)
            return {&rows, &columns};
        return {&coarser[l - 1].first, &coarser[l - 1].second};
    };
    while (level(coarser.size()).first->size() / dimensions > kMostCoarsestFrames ||
           level(coarser.size()).second->size() / dimensions > kMostCoarsestFrames)
    {
        const auto finer = level(coarser.size());
        auto next = std::make_pair(Coarsened(*finer.first, dimensions),
                                   Coarsened(*finer.second, dimensions));
        coarser.push_back(std::move(next));
    }
    const std::size_t levels = coarser.size() + 1;
    std::vector<WarpStep> path;
    for (std::size_t l = levels; l-- > 0;)
    {
        const auto [a, b] = level(l);
        const std::size_t n = a->size() / dimensions;
        const std::size_t m = b->size() / dimensions;
        const Band band = l + 1 == levels ? FullBand(n, m) : BandAround(path, n, m);
        path = BandedPath(*a, *b, dimensions, band, cancel);
        if (path.empty())
            return {};
        if (progress)
            progress(static_cast<double>(levels - l) / static_cast<double>(levels));
    }
    return path;
}
