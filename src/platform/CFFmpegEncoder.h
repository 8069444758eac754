#pragma once

#include "IAudioEncoder.h"

class CFFmpegLibrary;

/// Writes sound files with FFmpeg's libraries: Opus in Ogg for ".opus" and ".ogg"
/// (libopus's single-stream encoder through COpusStreamEncoder, libavformat's Ogg muxer),
/// MP3 for ".mp3" (libmp3lame, with the LAME header that gives players its exact length).
/// It writes through a temporary file in the same folder that is flushed to disk and
/// renamed into place, so a file appears whole or not at all.
class CFFmpegEncoder : public IAudioEncoder
{
public:
    struct Options
    {
        /// Whether a file is flushed to disk before it is renamed into place; files that
        /// only pass through a temporary folder need not be.
        bool flushToDisk = true;
        /// The encoder's effort (libavcodec's compression level, Opus's complexity: 0 the
        /// least); -1 for the encoder's own default. Opus at the least effort is several times
        /// faster and still clear for speech.
        int effort = -1;
        /// Opus's frame length in milliseconds; 0 for the encoder's own (20). Longer frames
        /// cost less to encode and suit clips that are only ever played whole.
        int opusFrameMilliseconds = 0;
    };

    /// For clips that are only ever played whole, as flash cards' are: the least effort
    /// and 60 ms Opus frames, which together cost about a third less than the defaults.
    static Options ClipOptions(bool flushToDisk) { return {flushToDisk, 0, 60}; }

    /// Encodes with `library`; with none, with the libraries CFFmpegLibrary::Get() opens.
    explicit CFFmpegEncoder(const CFFmpegLibrary* library = nullptr) : m_library(library) {}
    CFFmpegEncoder(const CFFmpegLibrary* library, Options options)
        : m_library(library), m_options(options)
    {
    }

    bool Encode(const std::vector<float>& samples, int sampleRate, const std::string& path,
                std::string& error) override;

private:
    const CFFmpegLibrary* m_library;
    Options m_options;
};
