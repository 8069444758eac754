#pragma once

#include "IAudioDecoder.h"
#include "SpeechPauses.h"

#include <atomic>
#include <string>
#include <vector>

class CPauseCache;

/// What analysing a recording gave.
struct RecordingAnalysis
{
    bool ok = false;
    std::string error;
    std::vector<SpeechPause> pauses;
    /// The pauses came from the cache, without decoding.
    bool fromCache = false;
};

/// The rate recordings are decoded at for the analysis: plenty for the level of speech.
constexpr int kAnalysisSampleRate = 16000;
/// The length of a frame of the energy envelope.
constexpr double kAnalysisFrameSeconds = 0.01;

/// The pauses in the speech of the recording at `path`: from `cache` when it holds them for
/// the recording as it is now, else decoded with `decoder`, found on its energy envelope
/// and stored in the cache (a failed store only costs the next run its speed). Runs on any
/// thread; `progress` and `cancel` as for IAudioDecoder::Decode.
RecordingAnalysis AnalyseRecording(const std::string& path, IAudioDecoder& decoder,
                                   const CPauseCache& cache,
                                   const IAudioDecoder::Progress& progress,
                                   const std::atomic<bool>& cancel);
