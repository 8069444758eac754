#pragma once

#include "IAudioEncoder.h"

class CFFmpegLibrary;

/// Writes sound files with FFmpeg's libraries: Opus in Ogg for ".opus" and ".ogg"
/// (libavcodec's libopus encoder, libavformat's Ogg muxer), MP3 for ".mp3" (libmp3lame,
/// with the LAME header that gives players its exact length). It writes through a temporary
/// file in the same folder that is flushed to disk and renamed into place, so a file
/// appears whole or not at all.
class CFFmpegEncoder : public IAudioEncoder
{
public:
    /// Encodes with `library`; with none, with the libraries CFFmpegLibrary::Get() opens.
    explicit CFFmpegEncoder(const CFFmpegLibrary* library = nullptr) : m_library(library) {}

    bool Encode(const std::vector<float>& samples, int sampleRate, const std::string& path,
                std::string& error) override;

private:
    const CFFmpegLibrary* m_library;
};
