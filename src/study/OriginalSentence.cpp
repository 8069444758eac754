#include "OriginalSentence.h"

#include "IAudioDecoder.h"

#include <algorithm>

bool DecodeOriginalSentence(IAudioDecoder& decoder, const std::string& path, int sampleRate,
                            const SentenceRange& range, const std::atomic<bool>& cancel,
                            std::vector<float>& samples, std::string& error)
{
    const auto first = static_cast<std::size_t>(std::max(0.0, range.start) * sampleRate);
    const auto last = static_cast<std::size_t>(std::max(range.start, range.end) * sampleRate);
    std::size_t at = 0;
    // Decoding stops once past the sentence's end.
    std::atomic<bool> stop{false};
    samples.clear();
    const bool decoded = decoder.Decode(
        path, sampleRate,
        [&](const float* chunk, std::size_t count)
        {
            const std::size_t from = std::max(at, first);
            const std::size_t to = std::min(at + count, last);
            if (from < to)
                samples.insert(samples.end(), chunk + (from - at), chunk + (to - at));
            at += count;
            if (at >= last || cancel)
                stop = true;
        },
        [](double) {}, stop, error);
    if (cancel)
        return false;
    return decoded || at >= last;
}
