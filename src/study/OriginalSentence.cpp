/*
 * Gathers the decoder's chunks into one buffer, moving a negative start to 0 and an end before
 * range.start up to it. A set cancel flag turns even a successful decode into false.
 */
#include "OriginalSentence.h"

#include "IAudioDecoder.h"

#include <algorithm>

bool DecodeOriginalSentence(IAudioDecoder& decoder, const std::string& path, int sampleRate,
                            const SentenceRange& range, const std::atomic<bool>& cancel,
                            std::vector<float>& samples, std::string& error)
{
    samples.clear();
    const bool decoded = decoder.DecodeRange(
        path, sampleRate, std::max(0.0, range.start), std::max(range.start, range.end),
        [&](const float* chunk, std::size_t count)
        { samples.insert(samples.end(), chunk, chunk + count); },
        cancel, error);
    return decoded && !cancel;
}
