#pragma once

// A recording decoded whole by the program's own decoder, for tests that check what an
// encoder wrote.

#include "CFFmpegDecoder.h"

#include <atomic>
#include <string>
#include <vector>

/// The samples of `path`, mono at `rate`; none, with `error` set, when it cannot be decoded.
inline std::vector<float> DecodedSamples(const std::string& path, int rate, std::string& error)
{
    std::vector<float> decoded;
    std::atomic<bool> cancel{false};
    CFFmpegDecoder decoder;
    if (!decoder.Decode(
            path, rate,
            [&](const float* s, std::size_t n) { decoded.insert(decoded.end(), s, s + n); }, {},
            cancel, error))
        decoded.clear();
    return decoded;
}
