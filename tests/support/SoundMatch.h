#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

/// Noise that every run gives alike, at `level` of full scale: a pattern that lines up with
/// a copy of itself at one offset only.
inline std::vector<float> TestNoise(std::size_t count, float level = 0.3f)
{
    std::vector<float> samples(count);
    std::uint32_t state = 12345;
    for (float& sample : samples)
    {
        state = state * 1664525u + 1013904223u;
        sample = level * (static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2 - 1);
    }
    return samples;
}

/// Where `pattern` lines up best inside `within` (the offset of its first sample), with the
/// normalised correlation there.
struct SoundMatch
{
    long offset = 0;
    double correlation = 0;
};

inline SoundMatch FindSound(const std::vector<float>& within, const std::vector<float>& pattern,
                            long from, long to)
{
    SoundMatch best{0, -2};
    double patternEnergy = 0;
    for (const float s : pattern)
        patternEnergy += double(s) * s;
    for (long offset = from; offset <= to; ++offset)
    {
        double dot = 0, energy = 0;
        for (std::size_t i = 0; i < pattern.size(); ++i)
        {
            const long at = offset + static_cast<long>(i);
            if (at < 0 || at >= static_cast<long>(within.size()))
                continue;
            dot += double(within[static_cast<std::size_t>(at)]) * pattern[i];
            energy +=
                double(within[static_cast<std::size_t>(at)]) * within[static_cast<std::size_t>(at)];
        }
        const double correlation =
            energy > 0 && patternEnergy > 0 ? dot / std::sqrt(energy * patternEnergy) : 0;
        if (correlation > best.correlation)
            best = {offset, correlation};
    }
    return best;
}
