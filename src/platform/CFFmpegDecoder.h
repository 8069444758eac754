#pragma once

#include "IAudioDecoder.h"

/// Decodes recordings with FFmpeg's libraries (libavformat, libavcodec, libswresample):
/// every format the lessons' recordings come in, mixed down to mono and resampled.
class CFFmpegDecoder : public IAudioDecoder
{
public:
    bool Decode(const std::string& path, int sampleRate, const Sink& sink, const Progress& progress,
                const std::atomic<bool>& cancel, std::string& error) override;
};
