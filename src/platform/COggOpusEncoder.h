#pragma once

#include "IAudioEncoder.h"

class CFFmpegLibrary;

/// Writes takes as Opus in Ogg with FFmpeg's libraries (libavcodec's libopus encoder,
/// libavformat's Ogg muxer), through a temporary file in the same folder that is flushed
/// to disk and renamed into place, so a take appears whole or not at all.
class COggOpusEncoder : public IAudioEncoder
{
public:
    /// Encodes with `library`; with none, with the libraries CFFmpegLibrary::Get() opens.
    explicit COggOpusEncoder(const CFFmpegLibrary* library = nullptr) : m_library(library) {}

    bool Encode(const std::vector<float>& samples, int sampleRate, const std::string& path,
                std::string& error) override;

private:
    const CFFmpegLibrary* m_library;
};
