#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

/// A step of a warping path: frame `row` of one sequence meets frame `column` of the other.
struct WarpStep
{
    std::uint32_t row = 0;
    std::uint32_t column = 0;
};

/// Aligns two sequences of feature frames (`dimensions` values a frame, in a row) by
/// dynamic time warping on their Euclidean distance: the path from both first frames to
/// both last frames with the least summed distance, each step moving on one frame in
/// either sequence or in both (a step in the rows alone counts half its distance, so that
/// rows the columns do not hold are passed over). Long sequences are aligned first on frames
/// averaged in fours, as often as it takes to bring them down to a few thousand, and each finer
/// level only near the path the coarser one found, so that an hour of frames takes seconds and tens
/// of megabytes, not a table of their product. `progress` is told 0 to 1; empty when either
/// sequence is empty or `cancel` is set on the way.
std::vector<WarpStep> MultiscaleDtwPath(const std::vector<float>& rows,
                                        const std::vector<float>& columns, std::size_t dimensions,
                                        const std::function<void(double)>& progress,
                                        const std::atomic<bool>& cancel);

/// The Euclidean distance of frame `row` of `rows` from frame `column` of `columns`.
float FrameDistance(const std::vector<float>& rows, std::size_t row,
                    const std::vector<float>& columns, std::size_t column, std::size_t dimensions);
