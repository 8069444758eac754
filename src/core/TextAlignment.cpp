/*
 * Finds when each sentence of a text starts in a recording by speaking the text synthetically and
 * warping that speech onto the recorded one. Speaking notes the feature rows of each sentence, the
 * warp path turns first rows into recording columns, and columns become seconds that are then
 * fitted to the pauses. A second warp, with each sentence's frames reversed, gives the distances
 * that the match is judged against. One thread speaks while the calling thread decodes; the
 * synthetic stream, the row lists and the synthesis error belong to the speaking thread until it
 * is joined.
 */
#include "TextAlignment.h"

#include "AlignmentMatch.h"
#include "CAlignmentFeatureStream.h"
#include "CJoinedThread.h"
#include "FeatureNormalisation.h"
#include "MultiscaleDtw.h"
#include "SpeechOnsets.h"
#include "SpeechResampling.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::size_t kDimensions = CAubioMfcc::kCoefficients;
/// The silence the synthetic speech starts and ends with, and puts between sentences: the
/// recording's pauses, however long, are matched to it.
constexpr double kLeadSeconds = 0.3;
constexpr double kGapSeconds = 0.15;
/// A sample of a synthetic sentence this much quieter than its loudest is silence at
/// either end.
constexpr float kTrimShare = 0.02f;
/// The least gap between two starts: the hundredth of a second an LRC time gives.
constexpr double kLeastStep = 0.01;

/// Shares of the work, for the progress.
constexpr double kSynthesisShare = 0.4;
constexpr double kDecodeShare = 0.4;

const char* const kCancelled = "已取消";

/// `samples` without their quiet start and end.
std::vector<float> Trimmed(std::vector<float> samples)
{
    float peak = 0;
    for (float s : samples)
        if (std::isfinite(s))
            peak = std::max(peak, std::fabs(s));
    // With a peak of 0.5, samples up to 0.01 count as quiet. The comparison is strict, so an
    // all-zero sentence, with a threshold of 0, has no loud sample and comes back empty.
    const float threshold = peak * kTrimShare;
    auto loud = [threshold](float s) { return std::isfinite(s) && std::fabs(s) > threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return {};
    // The base of the reverse iterator is one past the last loud sample, so that sample is kept,
    // as are quiet stretches between the two ends.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return std::vector<float>(first, last);
}

std::size_t SamplesOf(double seconds, int rate)
{
    return static_cast<std::size_t>(std::lround(seconds * rate));
}
} // namespace

TextAlignment AlignTextToSpeech(const std::vector<std::string>& sentences,
                                const SpeechToAlign& speech, ISpeechSynthesiser& synthesiser,
                                const std::string& voice,
                                const std::function<void(double)>& progress,
                                const std::atomic<bool>& cancel)
{
    TextAlignment result;
    double reportedSoFar = 0;
    auto report = [&progress, &reportedSoFar](double fraction)
    {
        // The two sides move on at once: the progress told never goes back.
        fraction = std::clamp(fraction, reportedSoFar, 1.0);
        reportedSoFar = fraction;
        if (progress)
            progress(fraction);
    };
    if (sentences.empty())
    {
        result.error = "文本中没有句子";
        return result;
    }
    const int rate = speech.sampleRate;
    if (!speech.decode || rate <= 0)
    {
        result.error = "无法读取录音";
        return result;
    }

    // The synthetic speech, sentence by sentence, so that where each starts is known.
    CAlignmentFeatureStream synthetic(rate);
    synthetic.AddSilence(SamplesOf(kLeadSeconds, rate));
    std::vector<std::size_t> firstRows, endRows;
    // Must run for k = 0, 1, 2 and so on, since each call appends to the stream and to both row
    // lists. A failed call leaves all three untouched.
    auto speak = [&](std::size_t k, std::string& error)
    {
        std::vector<float> spoken;
        if (!synthesiser.Speak(sentences[k], voice, spoken, error))
            return false;
        spoken = Trimmed(ResampledSpeech(spoken, synthesiser.SampleRate(), rate));
        if (k > 0)
            synthetic.AddSilence(SamplesOf(kGapSeconds, rate));
        // Taken after the gap and before the samples, so that the row is where the voice begins.
        // The rows of sentence k run from firstRows[k] up to but not including endRows[k].
        firstRows.push_back(synthetic.FrameAtSample(synthetic.SamplesAdded()));
        synthetic.Add(spoken.data(), spoken.size());
        endRows.push_back(synthetic.FrameAtSample(synthetic.SamplesAdded()));
        return true;
    };
    // The first sentence at once, so that a missing voice is told before the recording is
    // decoded; the others on a thread of their own while this one decodes the recording.
    std::string synthesisError;
    if (cancel)
    {
        result.error = kCancelled;
        return result;
    }
    if (!speak(0, synthesisError))
    {
        result.error = synthesisError;
        return result;
    }
    std::atomic<std::size_t> spokenCount{1};
    std::atomic<bool> synthesisFailed{false};
    std::atomic<bool> stopSpeaking{false};
    std::thread speaker(
        [&]
        {
            for (std::size_t k = 1; k < sentences.size(); ++k)
            {
                // Looked at between sentences, so stopping waits for the sentence being spoken.
                if (cancel || stopSpeaking)
                    return;
                if (!speak(k, synthesisError))
                {
                    synthesisFailed = true;
                    return;
                }
                spokenCount = k + 1;
            }
        });
    // Destroying a std::thread that is still joinable ends the program, so a way out before the
    // join below, such as an exception from the decoder, needs this guard.
    CJoinedThread joined(speaker, stopSpeaking);

    // The recording, a piece at a time.
    CAlignmentFeatureStream recording(rate);
    // At least 1, so that a duration of 0 does not divide by zero.
    const double expected = std::max(1.0, speech.duration * rate);
    std::size_t reported = 0;
    auto sidesDone = [&]
    {
        // With 5 of 10 sentences spoken and a quarter of the recording decoded, this gives 0.4 *
        // 0.5 + 0.4 * 0.25 = 0.3.
        const double spokenShare =
            static_cast<double>(spokenCount) / static_cast<double>(sentences.size());
        const double decodedShare =
            std::min(1.0, static_cast<double>(recording.SamplesAdded()) / expected);
        return kSynthesisShare * spokenShare + kDecodeShare * decodedShare;
    };
    std::string error;
    const bool decoded = speech.decode(
        [&](const float* samples, std::size_t count)
        {
            recording.Add(samples, count);
            if (recording.SamplesAdded() - reported >= static_cast<std::size_t>(rate) * 10)
            {
                reported = recording.SamplesAdded();
                report(sidesDone());
            }
        },
        error);
    // Set before the join, so that a failed or cancelled decode does not wait for all the
    // remaining sentences.
    if (!decoded || cancel)
        stopSpeaking = true;
    speaker.join();
    // Asked before the decoder's result, so that a decode broken off by cancelling is told as
    // cancelled and not as a decoding error.
    if (cancel)
    {
        result.error = kCancelled;
        return result;
    }
    if (!decoded)
    {
        result.error = error;
        return result;
    }
    if (synthesisFailed)
    {
        result.error = synthesisError;
        return result;
    }
    report(kSynthesisShare + kDecodeShare);
    // Only after the join is the last sentence in the stream, so the closing silence cannot be
    // added sooner.
    synthetic.AddSilence(SamplesOf(kLeadSeconds, rate));
    synthetic.Finish();
    if (recording.SamplesAdded() == 0)
    {
        result.error = "录音中没有声音";
        return result;
    }
    recording.Finish();

    std::vector<float> syntheticFrames = synthetic.TakeFrames();
    std::vector<float> recordedFrames = recording.TakeFrames();
    NormalisePerDimension(syntheticFrames, kDimensions);
    NormalisePerDimension(recordedFrames, kDimensions);
    const double aligned = kSynthesisShare + kDecodeShare;
    // This warp moves the progress from 0.8 to 0.9, the reversed one below from 0.9 to 1.
    const std::vector<WarpStep> path = MultiscaleDtwPath(
        syntheticFrames, recordedFrames, kDimensions,
        [&](double fraction) { report(aligned + (1 - aligned) * 0.5 * fraction); }, cancel);
    if (path.empty())
    {
        result.error = kCancelled;
        return result;
    }

    // Baseline: the same synthetic speech with each sentence's frames reversed.
    std::vector<float> reversed = syntheticFrames;
    // Whole frames swap places from the ends inwards: for rows 10 to 13, 10 with 13 and then 11
    // with 12. The sounds stay the same and only their order is lost, so a text that is really
    // spoken should fit better in order than reversed.
    for (std::size_t k = 0; k < sentences.size(); ++k)
        for (std::size_t a = firstRows[k], b = endRows[k]; a + 1 < b; ++a, --b)
            std::swap_ranges(reversed.begin() + a * kDimensions,
                             reversed.begin() + (a + 1) * kDimensions,
                             reversed.begin() + (b - 1) * kDimensions);
    const std::vector<WarpStep> reversedPath = MultiscaleDtwPath(
        reversed, recordedFrames, kDimensions,
        [&](double fraction) { report(aligned + (1 - aligned) * (0.5 + 0.5 * fraction)); }, cancel);
    if (reversedPath.empty())
    {
        result.error = kCancelled;
        return result;
    }

    // Each sentence starts where the recording meets its first synthetic frame.
    const std::size_t recordedCount = recordedFrames.size() / kDimensions;
    std::vector<std::size_t> startColumns;
    // First rows never fall from one sentence to the next, so one walk along the path serves them
    // all. For first row 10 and steps (9, 40), (10, 41), (10, 42), the start is column 41.
    for (std::size_t k = 0, at = 0; k < sentences.size(); ++k)
    {
        while (at < path.size() && path[at].row < firstRows[k])
            ++at;
        startColumns.push_back(at < path.size() ? path[at].column : recordedCount - 1);
    }

    std::vector<SentenceMatch> matches(sentences.size());
    for (std::size_t k = 0; k < sentences.size(); ++k)
    {
        matches[k].frames = endRows[k] - firstRows[k];
        matches[k].firstMet = matches[k].lastMet = startColumns[k];
    }
    // Gives -1 for the silences. With sentences at rows 30 to 69 and 80 to 119, row 75 finds the
    // first sentence but lies past its end, while row 80 belongs to the second.
    auto sentenceOf = [&](std::size_t row) -> std::ptrdiff_t
    {
        const auto it = std::upper_bound(firstRows.begin(), firstRows.end(), row);
        if (it == firstRows.begin())
            return -1;
        const std::size_t k = static_cast<std::size_t>(it - firstRows.begin()) - 1;
        return row < endRows[k] ? static_cast<std::ptrdiff_t>(k) : -1;
    };
    // Distances add up per path step, so a row held over several columns counts once for each of
    // them.
    for (const WarpStep& step : path)
        if (const std::ptrdiff_t k = sentenceOf(step.row); k >= 0)
        {
            SentenceMatch& match = matches[static_cast<std::size_t>(k)];
            match.inOrder +=
                FrameDistance(syntheticFrames, step.row, recordedFrames, step.column, kDimensions);
            match.firstMet = std::min<std::size_t>(match.firstMet, step.column);
            match.lastMet = std::max<std::size_t>(match.lastMet, step.column);
        }
    // Reversing moved frames only within their own sentence, so the same row ranges still tell the
    // sentence here.
    for (const WarpStep& step : reversedPath)
        if (const std::ptrdiff_t k = sentenceOf(step.row); k >= 0)
            matches[static_cast<std::size_t>(k)].reversed +=
                FrameDistance(reversed, step.row, recordedFrames, step.column, kDimensions);
    if (!TextMatchesSpeech(matches))
    {
        result.error = "文本与录音对不上，无法给句子定时";
        return result;
    }
    // The index counts from 0 and the message from 1: with 10 sentences and index 7, it names
    // sentence 8 and says that 3 are not found.
    if (const std::size_t missing = FirstMissingAtEnd(matches); missing < sentences.size())
    {
        result.error = "文本比录音长：从第 " + std::to_string(missing + 1) + " 句“" +
                       sentences[missing] + "”起的 " + std::to_string(sentences.size() - missing) +
                       " 句在录音里找不到";
        return result;
    }

    // ... or at the speech after the pause it falls in or near.
    for (const std::size_t column : startColumns)
        result.starts.push_back(
            AlignedSentenceStart(speech.pauses, recording.SecondsOfFrame(column)));
    // Sentences moved to the same pause are pushed apart in turn, each against its already
    // corrected predecessor: 5.00, 5.00, 5.00 becomes 5.00, 5.01, 5.02.
    for (std::size_t k = 1; k < result.starts.size(); ++k)
        result.starts[k] = std::max(result.starts[k], result.starts[k - 1] + kLeastStep);
    report(1);
    result.ok = true;
    return result;
}
