#pragma once

#include "ISpeechSynthesiser.h"
#include "SpeechPauses.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

/// What timing a text's sentences against a recording's speech gave.
struct TextAlignment
{
    bool ok = false;
    /// Why no times were found, in words fit for the learner (the text does not match the
    /// speech, the voice is missing, cancelled).
    std::string error;
    /// Each sentence's start, seconds, in order and rising.
    std::vector<double> starts;
};

/// What the aligner reads the recording's speech as: its samples at `sampleRate`, mono, in
/// order, handed to `sink` piece by piece (so that an hour's recording need not be held
/// whole), and the pauses the pause finder sees in it.
struct SpeechToAlign
{
    std::function<bool(const std::function<void(const float*, std::size_t)>& sink,
                       std::string& error)>
        decode;
    int sampleRate = 16000;
    double duration = 0;
    std::vector<SpeechPause> pauses;
};

/// Times `sentences` against `speech`: synthesises them with `synthesiser` in `voice`,
/// aligns spectral features of the synthetic and the real speech by dynamic time warping,
/// and moves each start to the nearest pause the pause finder sees. `progress` is told
/// 0 to 1 now and then; `cancel` stops it soon, unsuccessfully.
TextAlignment AlignTextToSpeech(const std::vector<std::string>& sentences,
                                const SpeechToAlign& speech, ISpeechSynthesiser& synthesiser,
                                const std::string& voice,
                                const std::function<void(double)>& progress,
                                const std::atomic<bool>& cancel);
