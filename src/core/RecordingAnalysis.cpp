/*
 * Finds the pauses in a recording, from the cache when it has them, else by streaming decoded
 * samples into an envelope and searching its levels.
 */
#include "RecordingAnalysis.h"

#include "CEnvelopeBuilder.h"
#include "CPauseCache.h"

RecordingAnalysis AnalyseRecording(const std::string& path, IAudioDecoder& decoder,
                                   const CPauseCache& cache,
                                   const IAudioDecoder::Progress& progress,
                                   const std::atomic<bool>& cancel)
{
    RecordingAnalysis analysis;
    // Taken before decoding, so the pauses are stored under the file as it was when the work
    // began. Without an identity the cache is neither read nor written.
    const std::optional<RecordingIdentity> identity = RecordingIdentity::Of(path);
    if (identity)
    {
        if (std::optional<std::vector<SpeechPause>> cached = cache.Read(*identity))
        {
            analysis.ok = true;
            analysis.fromCache = true;
            analysis.pauses = std::move(*cached);
            return analysis;
        }
    }
    CEnvelopeBuilder envelope(kAnalysisSampleRate, kAnalysisFrameSeconds);
    // On failure `ok` stays false and nothing reaches the cache.
    if (!decoder.Decode(
            path, kAnalysisSampleRate,
            [&](const float* samples, std::size_t count) { envelope.Add(samples, count); },
            progress, cancel, analysis.error))
        return analysis;
    envelope.Finish();
    analysis.ok = true;
    analysis.pauses = FindSpeechPauses(envelope.Levels(), envelope.FrameSeconds());
    if (identity)
        cache.Write(*identity, analysis.pauses);
    return analysis;
}
