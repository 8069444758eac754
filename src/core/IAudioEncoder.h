#pragma once

#include <string>
#include <vector>

/// Writes samples to a compressed sound file.
class IAudioEncoder
{
public:
    virtual ~IAudioEncoder() = default;

    /// Writes `samples` (mono, full scale ±1, at `sampleRate`) to `path`, in the format its
    /// extension names (".opus" or ".ogg": Opus in Ogg; ".mp3": MP3). The file appears whole or not
    /// at all. On failure returns false and sets `error` to the reason, in words fit for the
    /// learner.
    virtual bool Encode(const std::vector<float>& samples, int sampleRate, const std::string& path,
                        std::string& error) = 0;
};
