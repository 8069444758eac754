#include "SpeechResampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace
{
/// Zero crossings of the sinc on either side of a sample.
constexpr int kZeroCrossings = 8;
/// Steps of the tabled kernel between two zero crossings.
constexpr int kTableSteps = 256;
/// Where the low-pass filter stops, as a share of the lower Nyquist frequency.
constexpr double kCutoff = 0.92;

/// The most phases whose weights are kept: rates with a small common divisor have many.
constexpr long kMostPhases = 4096;

const double kPi = std::acos(-1.0);

/// The Hann-windowed sinc from 0 to kZeroCrossings, kTableSteps a crossing.
std::vector<float> KernelTable()
{
    std::vector<float> table(kZeroCrossings * kTableSteps + 2, 0.0f);
    for (int k = 0; k <= kZeroCrossings * kTableSteps; ++k)
    {
        const double x = static_cast<double>(k) / kTableSteps;
        const double sinc = k == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
        const double window = 0.5 + 0.5 * std::cos(kPi * x / kZeroCrossings);
        table[static_cast<std::size_t>(k)] = static_cast<float>(sinc * window);
    }
    return table;
}
} // namespace

std::vector<float> ResampledSpeech(const std::vector<float>& samples, int fromRate, int toRate)
{
    if (fromRate <= 0 || toRate <= 0)
        return {};
    if (fromRate == toRate || samples.empty())
        return samples;
    static const std::vector<float> table = KernelTable();
    auto kernel = [](double x)
    {
        const double at = std::fabs(x) * kTableSteps;
        const auto index = static_cast<std::size_t>(at);
        if (index >= static_cast<std::size_t>(kZeroCrossings * kTableSteps))
            return 0.0;
        const double fraction = at - static_cast<double>(index);
        return table[index] + fraction * (table[index + 1] - table[index]);
    };
    // Output sample n sits at input position n * step = n * from / to: with both rates
    // divided by their greatest common divisor, its fraction takes one of `phases` values,
    // whose weights are worked out once.
    const long divisor = std::gcd(fromRate, toRate);
    const long phases = toRate / divisor;
    const long advance = fromRate / divisor;
    const double step = static_cast<double>(fromRate) / toRate;
    // Downsampling widens the kernel so that it filters below the new Nyquist frequency.
    const double scale = kCutoff * std::min(1.0, 1.0 / step);
    const auto reach = static_cast<long>(std::ceil(kZeroCrossings / scale));
    const long taps = 2 * reach + 1;
    std::vector<float> weights;
    if (phases <= kMostPhases)
    {
        weights.resize(static_cast<std::size_t>(phases * taps));
        for (long p = 0; p < phases; ++p)
            for (long t = 0; t < taps; ++t)
                weights[static_cast<std::size_t>(p * taps + t)] = static_cast<float>(
                    scale * kernel((static_cast<double>(t - reach) -
                                    static_cast<double>(p) / static_cast<double>(phases)) *
                                   scale));
    }
    const auto count = static_cast<long>(samples.size());
    const auto outCount =
        static_cast<std::size_t>(static_cast<double>(count - 1) * toRate / fromRate) + 1;
    std::vector<float> out(outCount);
    std::vector<float> oneOff(static_cast<std::size_t>(taps));
    for (std::size_t n = 0; n < outCount; ++n)
    {
        const long long position = static_cast<long long>(n) * advance;
        const auto base = static_cast<long>(position / phases);
        const auto phase = static_cast<long>(position % phases);
        const float* w = nullptr;
        if (!weights.empty())
            w = &weights[static_cast<std::size_t>(phase * taps)];
        else
        {
            for (long t = 0; t < taps; ++t)
                oneOff[static_cast<std::size_t>(t)] = static_cast<float>(
                    scale * kernel((static_cast<double>(t - reach) -
                                    static_cast<double>(phase) / static_cast<double>(phases)) *
                                   scale));
            w = oneOff.data();
        }
        const long first = std::max(0L, base - reach);
        const long last = std::min(count - 1, base + reach);
        float sum = 0;
        for (long k = first; k <= last; ++k)
            sum += w[k - base + reach] * samples[static_cast<std::size_t>(k)];
        out[n] = sum;
    }
    return out;
}
