#pragma once

#include "IAudioDecoder.h"
#include "ISpeechSynthesiser.h"

#include <atomic>
#include <functional>
#include <string>

/// What timing a lesson's text against its recording gave.
struct LessonTextTiming
{
    bool ok = false;
    /// Why there is no script, in words fit for the learner.
    std::string error;
    /// The lesson's script: an LRC text of the text's sentences at their starts.
    std::string lrc;
    /// The voice the text was spoken in.
    std::string voice;
    std::size_t sentences = 0;
};

/// Times the sentences of `text` (SplitIntoSentences) against the speech of the recording
/// at `recording`: finds its pauses, then aligns the text spoken in `voice` ("" for the
/// voice its writing suggests, VoiceForText) with it. Runs on any thread; `progress` is
/// told 0 to 1 now and then, and `cancel` stops it soon, unsuccessfully.
LessonTextTiming TimeLessonText(const std::string& recording, const std::string& text,
                                const std::string& voice, IAudioDecoder& decoder,
                                ISpeechSynthesiser& synthesiser,
                                const std::function<void(double)>& progress,
                                const std::atomic<bool>& cancel);
