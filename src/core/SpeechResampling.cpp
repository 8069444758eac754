#include "SpeechResampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
/// Zero crossings of the sinc on either side of a sample.
constexpr int kZeroCrossings = 8;
/// Steps of the tabled kernel between two zero crossings.
constexpr int kTableSteps = 256;
/// Where the low-pass filter stops, as a share of the lower Nyquist frequency.
constexpr double kCutoff = 0.92;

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
    const double step = static_cast<double>(fromRate) / toRate;
    // Downsampling widens the kernel so that it filters below the new Nyquist frequency.
    const double scale = kCutoff * std::min(1.0, 1.0 / step);
    const double reach = kZeroCrossings / scale;
    const auto outCount =
        static_cast<std::size_t>(std::floor(static_cast<double>(samples.size() - 1) / step)) + 1;
    std::vector<float> out(outCount);
    const auto last = static_cast<std::ptrdiff_t>(samples.size()) - 1;
    for (std::size_t n = 0; n < outCount; ++n)
    {
        const double centre = static_cast<double>(n) * step;
        const auto first =
            std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(std::ceil(centre - reach)));
        const auto end =
            std::min<std::ptrdiff_t>(last, static_cast<std::ptrdiff_t>(std::floor(centre + reach)));
        double sum = 0;
        for (std::ptrdiff_t k = first; k <= end; ++k)
        {
            const double at = std::fabs(static_cast<double>(k) - centre) * scale * kTableSteps;
            const auto index = static_cast<std::size_t>(at);
            if (index >= static_cast<std::size_t>(kZeroCrossings * kTableSteps))
                continue;
            const double fraction = at - static_cast<double>(index);
            const double weight = table[index] + fraction * (table[index + 1] - table[index]);
            sum += weight * samples[static_cast<std::size_t>(k)];
        }
        out[n] = static_cast<float>(sum * scale);
    }
    return out;
}
