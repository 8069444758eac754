#include "CFFmpegDecoder.h"

#include "CFFmpegLibrary.h"

extern "C"
{
#include <libavutil/channel_layout.h>
}

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
/// How long a read waits for a recording that has nothing to give before it looks again
/// whether the decoding was cancelled.
constexpr int kReadWaitMs = 50;
/// The buffer FFmpeg reads the recording through.
constexpr int kReadBufferSize = 64 * 1024;
/// How far before a stretch's start its decoding seeks: decoders such as MP3's need some
/// frames before the first they give right, and a demuxer's seek may land a little late.
constexpr double kSeekLeadSeconds = 0.5;

const char* const kCancelled = "已取消";
const char* const kNoMemory = "内存不足";

/// One decoding: the open file, its decoder and the resampler, freed in any case. The file
/// is read by the decoding itself, never by a read that could wait for good: a FIFO or a
/// device with nothing to give is waited on in short steps, and FFmpeg's interrupt callback
/// ends its own waits, so a cancelled decoding returns while the recording is silent.
class CDecoding
{
public:
    CDecoding(const CFFmpegLibrary& ffmpeg, const IAudioDecoder::Sink& sink,
              const std::atomic<bool>& cancel)
        : m_ffmpeg(ffmpeg), m_sink(sink), m_cancel(cancel)
    {
    }

    ~CDecoding()
    {
        if (m_resampler)
            m_ffmpeg.swr_free(&m_resampler);
        if (m_codec)
            m_ffmpeg.avcodec_free_context(&m_codec);
        // Closing the input leaves the reading that the decoding supplied.
        if (m_format)
            m_ffmpeg.avformat_close_input(&m_format);
        if (m_io)
        {
            // FFmpeg may have put a buffer of its own in place of the one it was given.
            m_ffmpeg.av_freep(&m_io->buffer);
            m_ffmpeg.avio_context_free(&m_io);
        }
        if (m_file >= 0)
            ::close(m_file);
    }

    CDecoding(const CDecoding&) = delete;
    CDecoding& operator=(const CDecoding&) = delete;

    bool Open(const std::string& path, int sampleRate, std::string& error)
    {
        if (!OpenFile(path, error))
            return false;
        AVFormatContext* format = m_ffmpeg.avformat_alloc_context();
        if (!format)
        {
            error = kNoMemory;
            return false;
        }
        format->pb = m_io;
        format->interrupt_callback.callback = &CDecoding::Interrupted;
        format->interrupt_callback.opaque = this;
        // On failure FFmpeg frees the context it was given.
        int code = m_ffmpeg.avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (code < 0)
        {
            error = "无法打开录音（" + Reason(code) + "）";
            return false;
        }
        m_format = format;
        if ((code = m_ffmpeg.avformat_find_stream_info(format, nullptr)) < 0)
        {
            error = "无法读取录音（" + Reason(code) + "）";
            return false;
        }
        const AVCodec* codec = nullptr;
        m_stream = m_ffmpeg.av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
        {
            error = "录音中没有可以解码的声音";
            return false;
        }
        // Only the sound is read: the packets of other streams are not even demuxed.
        for (unsigned i = 0; i < format->nb_streams; ++i)
            format->streams[i]->discard =
                static_cast<int>(i) == m_stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        m_codec = m_ffmpeg.avcodec_alloc_context3(codec);
        if (!m_codec)
        {
            error = std::string("无法解码录音（") + kNoMemory + "）";
            return false;
        }
        if ((code = m_ffmpeg.avcodec_parameters_to_context(
                 m_codec, format->streams[m_stream]->codecpar)) < 0 ||
            (code = m_ffmpeg.avcodec_open2(m_codec, codec, nullptr)) < 0)
        {
            error = "无法解码录音（" + Reason(code) + "）";
            return false;
        }
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if ((code = m_ffmpeg.swr_alloc_set_opts2(&m_resampler, &mono, AV_SAMPLE_FMT_FLT, sampleRate,
                                                 &m_codec->ch_layout, m_codec->sample_fmt,
                                                 m_codec->sample_rate, 0, nullptr)) < 0 ||
            (code = m_ffmpeg.swr_init(m_resampler)) < 0)
        {
            error = "无法转换录音的声音（" + Reason(code) + "）";
            return false;
        }
        const AVStream* stream = format->streams[m_stream];
        if (stream->duration > 0)
            m_duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
        else if (format->duration > 0)
            m_duration = static_cast<double>(format->duration) / AV_TIME_BASE;
        m_timeBase = av_q2d(stream->time_base);
        m_rate = sampleRate;
        return true;
    }

    /// Gives only the samples from `startSeconds` to `endSeconds`, seeking to near the
    /// start when the recording allows it.
    void LimitTo(double startSeconds, double endSeconds)
    {
        m_first = static_cast<std::int64_t>(std::max(0.0, startSeconds) * m_rate + 0.5);
        m_last = static_cast<std::int64_t>(std::max(0.0, endSeconds) * m_rate + 0.5);
        m_limited = true;
        const double to = startSeconds - kSeekLeadSeconds;
        if (to > 0 && m_timeBase > 0)
        {
            const auto target = static_cast<std::int64_t>(to / m_timeBase) + StartTime();
            if (m_ffmpeg.av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) >= 0)
                m_ffmpeg.avcodec_flush_buffers(m_codec);
        }
    }

    bool Run(const IAudioDecoder::Progress& progress, std::string& error)
    {
        AVPacket* packet = m_ffmpeg.av_packet_alloc();
        AVFrame* frame = m_ffmpeg.av_frame_alloc();
        const bool done = packet && frame && Decode(*packet, *frame, progress);
        if (!packet || !frame)
            error = kNoMemory;
        else if (!done)
            error = kCancelled;
        m_ffmpeg.av_packet_free(&packet);
        m_ffmpeg.av_frame_free(&frame);
        return done;
    }

private:
    /// Opens the recording's file without waiting for a writer, and the reading FFmpeg
    /// goes through.
    bool OpenFile(const std::string& path, std::string& error)
    {
        m_file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat status = {};
        if (m_file < 0 || ::fstat(m_file, &status) != 0)
        {
            error = std::string("无法打开录音（") + std::strerror(errno) + "）";
            return false;
        }
        if (S_ISDIR(status.st_mode))
        {
            error = std::string("无法打开录音（") + std::strerror(EISDIR) + "）";
            return false;
        }
        auto* buffer = static_cast<unsigned char*>(m_ffmpeg.av_malloc(kReadBufferSize));
        if (buffer)
        {
            // Only a file can seek; a FIFO or a device is read as it comes.
            m_io = m_ffmpeg.avio_alloc_context(
                buffer, kReadBufferSize, 0, this, &CDecoding::ReadFile, nullptr,
                S_ISREG(status.st_mode) ? &CDecoding::SeekFile : nullptr);
        }
        if (!m_io)
        {
            m_ffmpeg.av_freep(&buffer);
            error = kNoMemory;
            return false;
        }
        return true;
    }

    static int ReadFile(void* opaque, uint8_t* buffer, int size)
    {
        auto* self = static_cast<CDecoding*>(opaque);
        for (;;)
        {
            if (self->m_cancel)
                return AVERROR_EXIT;
            const ssize_t count = ::read(self->m_file, buffer, static_cast<std::size_t>(size));
            if (count > 0)
                return static_cast<int>(count);
            if (count == 0)
                return AVERROR_EOF;
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return AVERROR(errno);
            pollfd ready = {self->m_file, POLLIN, 0};
            ::poll(&ready, 1, kReadWaitMs);
        }
    }

    static int64_t SeekFile(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<CDecoding*>(opaque);
        if (whence & AVSEEK_SIZE)
        {
            struct stat status = {};
            return ::fstat(self->m_file, &status) == 0 ? static_cast<int64_t>(status.st_size)
                                                       : AVERROR(errno);
        }
        const off_t at = ::lseek(self->m_file, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
    }

    static int Interrupted(void* opaque)
    {
        return static_cast<CDecoding*>(opaque)->m_cancel ? 1 : 0;
    }

    /// The reason for FFmpeg's error `code`, in words fit for the learner.
    std::string Reason(int code) const
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        m_ffmpeg.av_strerror(code, text, sizeof text);
        return text;
    }

    /// Decodes every packet; false when cancelled.
    bool Decode(AVPacket& packet, AVFrame& frame, const IAudioDecoder::Progress& progress)
    {
        int reported = -1;
        while (!m_ended)
        {
            if (m_cancel)
                return false;
            const int read = m_ffmpeg.av_read_frame(m_format, &packet);
            if (read < 0)
            {
                // A read the cancel broke off is no end of the recording.
                if (m_cancel)
                    return false;
                break; // the end, or damage at the end: what was read so far counts
            }
            if (packet.stream_index == m_stream)
            {
                if (m_duration > 0 && packet.pts != AV_NOPTS_VALUE && progress)
                {
                    const int percent =
                        static_cast<int>(100 * packet.pts * m_timeBase / m_duration);
                    if (percent != reported)
                    {
                        reported = percent;
                        progress(std::min(1.0, std::max(0.0, percent / 100.0)));
                    }
                }
                // A damaged packet is passed over, as a player passes over it.
                if (m_ffmpeg.avcodec_send_packet(m_codec, &packet) >= 0)
                    Drain(frame);
            }
            m_ffmpeg.av_packet_unref(&packet);
        }
        m_ffmpeg.avcodec_send_packet(m_codec, nullptr);
        Drain(frame);
        Resample(nullptr, 0);
        if (progress)
            progress(1.0);
        return true;
    }

    std::int64_t StartTime() const
    {
        const std::int64_t start = m_format->streams[m_stream]->start_time;
        return start == AV_NOPTS_VALUE ? 0 : start;
    }

    void Drain(AVFrame& frame)
    {
        while (m_ffmpeg.avcodec_receive_frame(m_codec, &frame) >= 0)
        {
            if (m_limited && m_at < 0)
            {
                // Where the stretch's samples begin: the first frame's time, as the
                // resampler's output counts it.
                const std::int64_t pts = frame.best_effort_timestamp;
                m_at = pts == AV_NOPTS_VALUE
                           ? 0
                           : std::max<std::int64_t>(
                                 0, static_cast<std::int64_t>(
                                        std::llround((pts - StartTime()) * m_timeBase * m_rate)));
            }
            Resample(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
            m_ffmpeg.av_frame_unref(&frame);
        }
    }

    void Resample(const uint8_t** input, int count)
    {
        const int room = m_ffmpeg.swr_get_out_samples(m_resampler, count);
        if (room <= 0)
            return;
        m_buffer.resize(static_cast<std::size_t>(room));
        uint8_t* output = reinterpret_cast<uint8_t*>(m_buffer.data());
        const int made = m_ffmpeg.swr_convert(m_resampler, &output, room, input, count);
        if (made <= 0 || m_ended)
            return;
        if (!m_limited)
        {
            m_sink(m_buffer.data(), static_cast<std::size_t>(made));
            return;
        }
        m_at = std::max<std::int64_t>(m_at, 0);
        const std::int64_t from = std::max(m_at, m_first);
        const std::int64_t to = std::min(m_at + made, m_last);
        if (from < to)
            m_sink(m_buffer.data() + (from - m_at), static_cast<std::size_t>(to - from));
        m_at += made;
        if (m_at >= m_last)
            m_ended = true;
    }

    const CFFmpegLibrary& m_ffmpeg;
    const IAudioDecoder::Sink& m_sink;
    const std::atomic<bool>& m_cancel;
    int m_file = -1;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_resampler = nullptr;
    int m_stream = -1;
    double m_duration = 0;
    double m_timeBase = 0;
    int m_rate = 0;
    /// A stretch to give, in output samples, and the output sample the resampler gives
    /// next (below zero until the first frame tells).
    bool m_limited = false;
    std::int64_t m_first = 0;
    std::int64_t m_last = 0;
    std::int64_t m_at = -1;
    bool m_ended = false;
    std::vector<float> m_buffer;
};
} // namespace

bool CFFmpegDecoder::Decode(const std::string& path, int sampleRate, const Sink& sink,
                            const Progress& progress, const std::atomic<bool>& cancel,
                            std::string& error)
{
    const CFFmpegLibrary* library = m_library ? m_library : CFFmpegLibrary::Get();
    if (!library)
    {
        error = "缺少 FFmpeg 的解码库";
        return false;
    }
    CDecoding decoding(*library, sink, cancel);
    if (decoding.Open(path, sampleRate, error) && decoding.Run(progress, error))
        return true;
    // Whatever a cancel broke off says so.
    if (cancel)
        error = kCancelled;
    return false;
}

bool CFFmpegDecoder::DecodeRange(const std::string& path, int sampleRate, double startSeconds,
                                 double endSeconds, const Sink& sink,
                                 const std::atomic<bool>& cancel, std::string& error)
{
    const CFFmpegLibrary* library = m_library ? m_library : CFFmpegLibrary::Get();
    if (!library)
    {
        error = "缺少 FFmpeg 的解码库";
        return false;
    }
    CDecoding decoding(*library, sink, cancel);
    if (decoding.Open(path, sampleRate, error))
    {
        decoding.LimitTo(startSeconds, endSeconds);
        if (decoding.Run({}, error))
            return true;
    }
    if (cancel)
        error = kCancelled;
    return false;
}
