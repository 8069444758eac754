// A stand-in for the aligner until it lands: the sentences spread over the speech by their
// length. Delete this file when TextAlignment.cpp is merged.
#include "TextAlignment.h"

TextAlignment AlignTextToSpeech(const std::vector<std::string>& sentences,
                                const SpeechToAlign& speech, ISpeechSynthesiser&,
                                const std::string&, const std::function<void(double)>& progress,
                                const std::atomic<bool>& cancel)
{
    TextAlignment alignment;
    std::size_t total = 0;
    for (const std::string& s : sentences)
        total += s.size();
    std::string error;
    if (!speech.decode([](const float*, std::size_t) {}, error))
    {
        alignment.error = error;
        return alignment;
    }
    if (cancel)
    {
        alignment.error = "Cancelled.";
        return alignment;
    }
    std::size_t before = 0;
    for (const std::string& s : sentences)
    {
        alignment.starts.push_back(total ? speech.duration * before / total : 0);
        before += s.size();
    }
    if (progress)
        progress(1);
    alignment.ok = true;
    return alignment;
}
