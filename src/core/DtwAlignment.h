#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

/// The most frames of either side the alignment works on: a longer side is averaged down
/// to it first, so that the alignment's table of steps stays within a megabyte however long
/// a take runs (10 s of frames at 10 ms each is aligned as it is).
constexpr std::size_t kMaxAlignedFrames = 1000;

/// Aligns two sequences of feature frames (`dimensions` values a frame, in a row) by
/// dynamic time warping on their Euclidean distance, with a path from both first frames to
/// both last frames that keeps within a band around the straight line between them (a
/// quarter of the take's frames either side). Gives, for each frame of `original`, the frame of
/// `take` it meets (fractional where the path stays on one original frame over several take
/// frames). Empty when either is empty or `cancel` is set on the way.
std::vector<double> AlignByDtw(const std::vector<float>& original, const std::vector<float>& take,
                               std::size_t dimensions, const std::atomic<bool>& cancel);
