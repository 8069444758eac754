/*
 * Turns a plain text and its recording into an LRC script. The text is split into sentences, one
 * decoding pass yields the recording's length and pauses, and the aligner then finds a start for
 * each sentence. A stage that fails returns early with an error and ok still false; ok becomes
 * true only once the LRC text is made.
 */
#include "LessonTextTiming.h"

#include "CEnvelopeBuilder.h"
#include "LrcWriter.h"
#include "RecordingAnalysis.h"
#include "TextAlignment.h"
#include "TextSentences.h"
#include "VoiceForText.h"

namespace
{
/// The share of the work the first reading of the recording (its pauses and length) takes.
constexpr double kAnalysisShare = 0.2;
} // namespace

LessonTextTiming TimeLessonText(const std::string& recording, const std::string& text,
                                const std::string& voice, IAudioDecoder& decoder,
                                ISpeechSynthesiser& synthesiser,
                                const std::function<void(double)>& progress,
                                const std::atomic<bool>& cancel)
{
    LessonTextTiming timing;
    const std::vector<std::string> sentences = SplitIntoSentences(text);
    timing.sentences = sentences.size();
    timing.voice = voice.empty() ? VoiceForText(text) : voice;
    if (sentences.empty())
    {
        timing.error = "The text has no sentences to time.";
        return timing;
    }
    // The caller may pass an empty progress function, and calling one would throw
    // std::bad_function_call.
    const auto tell = [&](double fraction)
    {
        if (progress)
            progress(fraction);
    };

    // The pauses and the length come from one reading; the aligner reads the speech again
    // piece by piece, so that an hour's recording is never held whole.
    SpeechToAlign speech;
    speech.sampleRate = kAnalysisSampleRate;
    CEnvelopeBuilder envelope(kAnalysisSampleRate, kAnalysisFrameSeconds);
    std::size_t samples = 0;
    std::string error;
    if (!decoder.Decode(
            recording, kAnalysisSampleRate,
            [&](const float* data, std::size_t count)
            {
                envelope.Add(data, count);
                samples += count;
            },
            [&](double fraction) { tell(kAnalysisShare * fraction); }, cancel, error))
    {
        timing.error = cancel ? "Cancelled." : error;
        return timing;
    }
    envelope.Finish();
    // Decoding can succeed without delivering a single sample, which leaves nothing to align.
    if (samples == 0)
    {
        timing.error = "The recording holds no sound.";
        return timing;
    }
    speech.duration = static_cast<double>(samples) / kAnalysisSampleRate;
    speech.pauses = FindSpeechPauses(envelope.Levels(), envelope.FrameSeconds());
    // Holds the recording path, decoder and cancel flag by reference, so it must not be called
    // after this function returns. It passes no progress function, as the alignment reports its
    // own.
    speech.decode =
        [&](const std::function<void(const float*, std::size_t)>& sink, std::string& decodeError)
    { return decoder.Decode(recording, kAnalysisSampleRate, sink, {}, cancel, decodeError); };

    // With the first 0.2 already reported, halfway through the alignment gives 0.2 + 0.8 * 0.5 =
    // 0.6.
    TextAlignment alignment = AlignTextToSpeech(
        sentences, speech, synthesiser, timing.voice,
        [&](double fraction) { tell(kAnalysisShare + (1 - kAnalysisShare) * fraction); }, cancel);
    // Each sentence needs its own start, so a differing count is a failure even when the aligner
    // reports success.
    if (!alignment.ok || alignment.starts.size() != sentences.size())
    {
        timing.error = cancel                    ? "Cancelled."
                       : alignment.error.empty() ? "The text could not be timed against the "
                                                   "recording."
                                                 : alignment.error;
        return timing;
    }
    timing.lrc = LrcFromStarts(sentences, alignment.starts);
    timing.ok = true;
    tell(1);
    return timing;
}
