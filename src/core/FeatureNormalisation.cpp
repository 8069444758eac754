/*
 * Two passes over the frames: the first gathers each dimension's sum and sum of squares, the
 * second rewrites the values in place.
 */
#include "FeatureNormalisation.h"

#include <cmath>
#include <cstddef>

void NormalisePerDimension(std::vector<float>& frames, std::size_t dimensions)
{
    if (dimensions == 0)
        return;
    const std::size_t count = frames.size() / dimensions;
    if (count == 0)
        return;
    std::vector<double> sum(dimensions, 0.0), sumOfSquares(dimensions, 0.0);
    for (std::size_t f = 0; f < count; ++f)
        for (std::size_t d = 0; d < dimensions; ++d)
        {
            const double value = frames[f * dimensions + d];
            sum[d] += value;
            sumOfSquares[d] += value * value;
        }
    for (std::size_t d = 0; d < dimensions; ++d)
    {
        const double mean = sum[d] / static_cast<double>(count);
        const double variance = sumOfSquares[d] / static_cast<double>(count) - mean * mean;
        // A variance of about 0, which rounding can even turn negative, gets scale 0 and never
        // reaches the root. Values 2 and 4: mean 3, variance 10 - 9 = 1, results -1 and 1.
        const double scale = variance > 1e-12 ? 1.0 / std::sqrt(variance) : 0.0;
        for (std::size_t f = 0; f < count; ++f)
        {
            float& value = frames[f * dimensions + d];
            value = static_cast<float>((value - mean) * scale);
        }
    }
}
