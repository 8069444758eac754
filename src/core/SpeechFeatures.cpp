/*
 * Turns speech samples into per-frame peak, level, pitch and spectrum, and finds the stretch of
 * frames loud enough to be speech. The extraction feeds cleaned hops in order to two aubio
 * trackers, whose results come late and are written back to the frame they belong to. Silence is
 * fed after the last frame until those results are out. FindSpeechSpan needs only the levels.
 */
#include "SpeechFeatures.h"

#include "CAubioMfcc.h"
#include "CAubioPitch.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kHopSeconds = 0.01;
/// Windows of 32 ms: long enough for two periods of a low voice's pitch (YIN's need), short
/// enough that quick changes between sounds stay apart.
constexpr double kWindowSeconds = 0.032;

// Doubles from 64 up: at 16000 Hz a window of 32 ms is 512 samples and stays 512, at 44100 Hz
// 1411.2 become 2048.
std::size_t PowerOfTwoAtLeast(double samples)
{
    std::size_t size = 64;
    while (static_cast<double>(size) < samples)
        size *= 2;
    return size;
}

// Half of what the window reaches beyond the hop, in whole hops: a window of 512 and a hop of 160
// give 352 / 2 / 160 = 1.1, so 1.
std::size_t LagInFrames(std::size_t window, std::size_t hop)
{
    return static_cast<std::size_t>(
        std::lround((static_cast<double>(window) - static_cast<double>(hop)) / 2 / hop));
}

float Sanitised(float sample)
{
    // Tested first because clamp would let a NaN through.
    if (!std::isfinite(sample))
        return 0;
    return std::clamp(sample, -1.0f, 1.0f);
}
} // namespace

SpeechFeatures ExtractSpeechFeatures(const std::vector<float>& samples, int sampleRate,
                                     const std::atomic<bool>& cancel)
{
    SpeechFeatures features;
    if (sampleRate <= 0 || cancel)
        return features;
    const std::size_t hopSize =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(sampleRate * kHopSeconds)));
    features.frameSeconds = static_cast<double>(hopSize) / sampleRate;
    // Rounds up, so a started hop counts: 401 samples at a hop of 160 make 3 frames.
    const std::size_t frames = (samples.size() + hopSize - 1) / hopSize;
    if (frames == 0)
        return features;

    const std::size_t pitchWindow = PowerOfTwoAtLeast(sampleRate * kWindowSeconds);
    const std::size_t spectrumWindow = PowerOfTwoAtLeast(sampleRate * kWindowSeconds);
    CAubioPitch pitch(sampleRate, pitchWindow, hopSize);
    CAubioMfcc mfcc(sampleRate, spectrumWindow, hopSize);
    // aubio's windows end with the hop just fed: their centres, which their values belong
    // to, lag behind by these many frames.
    const std::size_t pitchLag = LagInFrames(pitchWindow, hopSize);
    const std::size_t spectrumLag = LagInFrames(spectrumWindow, hopSize);
    features.peak.resize(frames);
    features.levelDb.resize(frames);
    features.pitchHz.resize(frames);
    features.spectrum.resize(frames * kSpectralCoefficients);
    static_assert(kSpectralCoefficients == CAubioMfcc::kCoefficients);

    std::vector<float> hop(hopSize);
    std::vector<float> coefficients(kSpectralCoefficients);
    // The turns beyond `frames` feed only silence, to draw out the last frames' pitch and
    // spectrum: 3 frames with a lag of 1 take 4 turns.
    for (std::size_t fed = 0; fed < frames + std::max(pitchLag, spectrumLag); ++fed)
    {
        // A cancel drops everything gathered so far, so no half-filled features get out.
        if (fed % 64 == 0 && cancel)
            return {};
        const std::size_t begin = fed * hopSize;
        const std::size_t count =
            begin < samples.size() ? std::min(hopSize, samples.size() - begin) : 0;
        float peak = 0;
        double sumOfSquares = 0;
        for (std::size_t k = 0; k < hopSize; ++k)
        {
            hop[k] = k < count ? Sanitised(samples[begin + k]) : 0.0f;
            peak = std::max(peak, std::fabs(hop[k]));
            sumOfSquares += double(hop[k]) * hop[k];
        }
        if (fed < frames)
        {
            features.peak[fed] = peak;
            const double meanSquare = sumOfSquares / static_cast<double>(hopSize);
            // Silence is set apart because its logarithm is minus infinity. A mean square of 0.01
            // gives -20 dB.
            features.levelDb[fed] =
                meanSquare > 0 ? std::max(kSilentFrameDb, float(10 * std::log10(meanSquare)))
                               : kSilentFrameDb;
        }
        const double hz = pitch.Next(hop.data());
        // The first results belong before frame 0 and are dropped; the order of the tests also
        // keeps the unsigned subtraction from wrapping.
        if (fed >= pitchLag && fed - pitchLag < frames)
            features.pitchHz[fed - pitchLag] = hz;
        mfcc.Next(hop.data(), coefficients.data());
        if (fed >= spectrumLag && fed - spectrumLag < frames)
            for (std::size_t c = 0; c < kSpectralCoefficients; ++c)
                features.spectrum[(fed - spectrumLag) * kSpectralCoefficients + c] =
                    std::isfinite(coefficients[c]) ? coefficients[c] : 0.0f;
    }
    return features;
}

SpeechSpan FindSpeechSpan(const std::vector<float>& levelDb)
{
    if (levelDb.empty())
        return {};
    const float loudest = *std::max_element(levelDb.begin(), levelDb.end());
    // With the loudest frame at -10 dB the threshold is -45; with it at -30 the range would reach
    // -65, so -55 holds instead.
    const float threshold = std::max(kQuietestSpeechDb, loudest - kSpeechRangeDb);
    auto loud = [threshold](float level) { return level >= threshold; };
    const auto first = std::find_if(levelDb.begin(), levelDb.end(), loud);
    if (first == levelDb.end())
        return {};
    // base() of the reverse iterator points one past the last loud frame, the open end the span
    // needs. Levels of -80, -20, -60, -25 and -90 give [1, 4): the quiet frame between loud ones
    // stays in.
    const auto last = std::find_if(levelDb.rbegin(), levelDb.rend(), loud).base();
    return {static_cast<std::size_t>(first - levelDb.begin()),
            static_cast<std::size_t>(last - levelDb.begin())};
}
