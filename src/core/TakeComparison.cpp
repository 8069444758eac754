#include "TakeComparison.h"

#include "DtwAlignment.h"
#include "SpeechFeatures.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <system_error>

namespace
{
constexpr double kUnvoiced = std::numeric_limits<double>::quiet_NaN();
/// The curves are drawn from at most this many points each.
constexpr std::size_t kMaxCurvePoints = 600;
/// The fewest frames voiced in both, through the alignment, that tell an intonation.
constexpr std::size_t kMinVoicedPairs = 20;
/// Added to both contours' variances (semitones²), so that two nearly level contours, whose
/// correlation is their noise, do not count as following each other.
constexpr double kPitchVarianceFloor = 0.02;
/// How far a sentence's intonation goes from its speaker's middle pitch, in semitones.
constexpr double kMostSemitonesFromMedian = 10;
/// The mean deviation of the alignment from steady timing, as a share of the sentence, at
/// which the rhythm score is one half.
constexpr double kHalfRhythmDeviation = 0.05;

/// The cepstral coefficients of the speech in `span`, less their mean over it (so that a
/// different voice or microphone matters less) and without the first, the loudness.
std::vector<float> AlignmentFeatures(const SpeechFeatures& features, SpeechSpan span)
{
    constexpr std::size_t kUsed = kSpectralCoefficients - 1;
    std::vector<double> mean(kUsed, 0.0);
    for (std::size_t f = span.first; f < span.last; ++f)
        for (std::size_t c = 0; c < kUsed; ++c)
            mean[c] += features.spectrum[f * kSpectralCoefficients + c + 1];
    for (double& m : mean)
        m /= static_cast<double>(span.Length());
    std::vector<float> frames;
    frames.reserve(span.Length() * kUsed);
    for (std::size_t f = span.first; f < span.last; ++f)
        for (std::size_t c = 0; c < kUsed; ++c)
            frames.push_back(
                static_cast<float>(features.spectrum[f * kSpectralCoefficients + c + 1] - mean[c]));
    return frames;
}

/// The pitch of each frame in semitones relative to the mean over the voiced frames of
/// `span`, NaN where unvoiced. A pitch more than kMostSemitonesFromMedian from the median
/// of the span counts as unvoiced (the tracker taking a hiss or a clipped consonant for a
/// tone), and each frame takes the median of its voiced neighbours, so that a single wrong
/// octave does not count.
std::vector<double> RelativePitch(const std::vector<double>& hz, SpeechSpan span)
{
    std::vector<double> semitones(hz.size(), kUnvoiced);
    std::vector<double> inSpan;
    for (std::size_t f = 0; f < hz.size(); ++f)
        if (hz[f] > 0)
        {
            semitones[f] = 12 * std::log2(hz[f]);
            if (f >= span.first && f < span.last)
                inSpan.push_back(semitones[f]);
        }
    if (inSpan.empty())
        return std::vector<double>(hz.size(), kUnvoiced);
    std::nth_element(inSpan.begin(), inSpan.begin() + inSpan.size() / 2, inSpan.end());
    const double median = inSpan[inSpan.size() / 2];
    for (double& value : semitones)
        if (std::fabs(value - median) > kMostSemitonesFromMedian)
            value = kUnvoiced;

    std::vector<double> smoothed(hz.size(), kUnvoiced);
    std::vector<double> window;
    for (std::size_t f = 0; f < hz.size(); ++f)
    {
        if (std::isnan(semitones[f]))
            continue;
        window.clear();
        for (std::size_t k = f >= 2 ? f - 2 : 0; k < std::min(hz.size(), f + 3); ++k)
            if (!std::isnan(semitones[k]))
                window.push_back(semitones[k]);
        std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
        smoothed[f] = window[window.size() / 2];
    }
    double sum = 0;
    std::size_t voiced = 0;
    for (std::size_t f = span.first; f < span.last; ++f)
        if (!std::isnan(smoothed[f]))
        {
            sum += smoothed[f];
            ++voiced;
        }
    const double mean = voiced > 0 ? sum / static_cast<double>(voiced) : 0;
    for (double& value : smoothed)
        value -= mean; // NaN stays NaN
    return smoothed;
}

/// How steadily the take's frames follow the original's through the alignment: the root
/// mean square of the path's distance from the straight line between its ends (steady
/// timing at the take's own overall speed), as a share of the original's length, mapped to
/// 1 for none and towards 0 for much.
double RhythmScore(const std::vector<double>& takeFrameOf, std::size_t takeFrames)
{
    const std::size_t n = takeFrameOf.size();
    if (n < 2 || takeFrames < 2)
        return 0;
    const double slope = static_cast<double>(takeFrames - 1) / static_cast<double>(n - 1);
    double sumOfSquares = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double deviation = (takeFrameOf[i] - slope * static_cast<double>(i)) / slope;
        sumOfSquares += deviation * deviation;
    }
    const double share = std::sqrt(sumOfSquares / static_cast<double>(n)) / static_cast<double>(n);
    const double ratio = share / kHalfRhythmDeviation;
    return 1 / (1 + ratio * ratio);
}

/// The correlation of the two contours over the original's frames voiced in both through
/// the alignment, mapped to 0..1 (no or negative correlation is 0).
double IntonationScore(const std::vector<double>& originalPitch,
                       const std::vector<double>& takePitchOnOriginal)
{
    double sumA = 0, sumB = 0;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < originalPitch.size(); ++i)
        if (!std::isnan(originalPitch[i]) && !std::isnan(takePitchOnOriginal[i]))
        {
            sumA += originalPitch[i];
            sumB += takePitchOnOriginal[i];
            ++pairs;
        }
    if (pairs < kMinVoicedPairs)
        return 0;
    const double meanA = sumA / static_cast<double>(pairs);
    const double meanB = sumB / static_cast<double>(pairs);
    double covariance = 0, varianceA = 0, varianceB = 0;
    for (std::size_t i = 0; i < originalPitch.size(); ++i)
        if (!std::isnan(originalPitch[i]) && !std::isnan(takePitchOnOriginal[i]))
        {
            const double a = originalPitch[i] - meanA;
            const double b = takePitchOnOriginal[i] - meanB;
            covariance += a * b;
            varianceA += a * a;
            varianceB += b * b;
        }
    const double count = static_cast<double>(pairs);
    const double correlation =
        (covariance / count) / std::sqrt((varianceA / count + kPitchVarianceFloor) *
                                         (varianceB / count + kPitchVarianceFloor));
    return std::clamp(correlation, 0.0, 1.0);
}

/// The loudest of each group of `group` levels.
std::vector<float> PeakCurve(const std::vector<float>& peaks, std::size_t group)
{
    std::vector<float> curve((peaks.size() + group - 1) / group, 0.0f);
    for (std::size_t f = 0; f < peaks.size(); ++f)
        curve[f / group] = std::max(curve[f / group], peaks[f]);
    return curve;
}

/// The mean of the voiced values of each group of `group`; NaN where none is voiced.
std::vector<double> PitchCurve(const std::vector<double>& pitch, std::size_t group)
{
    const std::size_t points = (pitch.size() + group - 1) / group;
    std::vector<double> sum(points, 0.0);
    std::vector<std::size_t> voiced(points, 0);
    for (std::size_t f = 0; f < pitch.size(); ++f)
        if (!std::isnan(pitch[f]))
        {
            sum[f / group] += pitch[f];
            ++voiced[f / group];
        }
    std::vector<double> curve(points, kUnvoiced);
    for (std::size_t p = 0; p < points; ++p)
        if (voiced[p] > 0)
            curve[p] = sum[p] / static_cast<double>(voiced[p]);
    return curve;
}
} // namespace

TakeComparison CompareTake(const std::vector<float>& original, const std::vector<float>& take,
                           int sampleRate, const std::atomic<bool>& cancel)
{
    // The two sounds' features on two threads: they are most of the work, and the learner
    // waits for the scores. Without a second thread, one after the other.
    std::future<SpeechFeatures> originalWork;
    try
    {
        originalWork = std::async(std::launch::async, [&]
                                  { return ExtractSpeechFeatures(original, sampleRate, cancel); });
    }
    catch (const std::system_error&)
    {
        originalWork = std::async(std::launch::deferred, [&]
                                  { return ExtractSpeechFeatures(original, sampleRate, cancel); });
    }
    const SpeechFeatures takeFeatures = ExtractSpeechFeatures(take, sampleRate, cancel);
    const SpeechFeatures originalFeatures = originalWork.get();
    if (cancel || sampleRate <= 0)
        return {};

    const SpeechSpan originalSpan = FindSpeechSpan(originalFeatures.levelDb);
    const SpeechSpan takeSpan = FindSpeechSpan(takeFeatures.levelDb);
    const std::vector<double> originalPitch = RelativePitch(originalFeatures.pitchHz, originalSpan);
    const std::vector<double> takePitch = RelativePitch(takeFeatures.pitchHz, takeSpan);

    TakeComparison comparison;
    comparison.takeHasSpeech = takeSpan.Length() > 0;
    // The take's pitch on the original's frames, through the alignment.
    std::vector<double> takePitchOnOriginal(originalFeatures.Frames(), kUnvoiced);
    if (originalSpan.Length() > 0 && takeSpan.Length() > 0)
    {
        const std::vector<double> takeFrameOf = AlignByDtw(
            AlignmentFeatures(originalFeatures, originalSpan),
            AlignmentFeatures(takeFeatures, takeSpan), kSpectralCoefficients - 1, cancel);
        if (cancel)
            return {};
        comparison.rhythm = RhythmScore(takeFrameOf, takeSpan.Length());
        for (std::size_t i = 0; i < takeFrameOf.size(); ++i)
        {
            const auto takeFrame =
                takeSpan.first + static_cast<std::size_t>(std::lround(takeFrameOf[i]));
            takePitchOnOriginal[originalSpan.first + i] = takePitch[takeFrame];
        }
        comparison.intonation = IntonationScore(originalPitch, takePitchOnOriginal);
    }

    const std::size_t longer = std::max(originalFeatures.Frames(), takeFeatures.Frames());
    const std::size_t group =
        std::max<std::size_t>(1, (longer + kMaxCurvePoints - 1) / kMaxCurvePoints);
    comparison.frameSeconds = originalFeatures.frameSeconds * static_cast<double>(group);
    comparison.originalWave = PeakCurve(originalFeatures.peak, group);
    comparison.takeWave = PeakCurve(takeFeatures.peak, group);
    comparison.originalPitch = PitchCurve(originalPitch, group);
    comparison.takePitch = PitchCurve(takePitchOnOriginal, group);
    return comparison;
}
