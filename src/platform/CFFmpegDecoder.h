#pragma once

#include "IAudioDecoder.h"

class CFFmpegLibrary;

/// Decodes recordings with FFmpeg's libraries (libavformat, libavcodec, libswresample):
/// every format the lessons' recordings come in, mixed down to mono and resampled. A
/// recording that stops giving data (a FIFO, a device) never holds a cancelled decoding up.
class CFFmpegDecoder : public IAudioDecoder
{
public:
    /// Decodes with `library`; with none, with the libraries CFFmpegLibrary::Get() opens.
    explicit CFFmpegDecoder(const CFFmpegLibrary* library = nullptr) : m_library(library) {}

    bool Decode(const std::string& path, int sampleRate, const Sink& sink, const Progress& progress,
                const std::atomic<bool>& cancel, std::string& error) override;

    /// Seeks to a little before the start and drops the samples before it, by the
    /// timestamps of the decoded sound, so one sentence of an hour's recording decodes in
    /// milliseconds.
    bool DecodeRange(const std::string& path, int sampleRate, double startSeconds,
                     double endSeconds, const Sink& sink, const std::atomic<bool>& cancel,
                     std::string& error) override;

private:
    const CFFmpegLibrary* m_library;
};
