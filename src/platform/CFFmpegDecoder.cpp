#include "CFFmpegDecoder.h"

#include "CFFmpegLibrary.h"

extern "C"
{
#include <libavutil/channel_layout.h>
}

#include <memory>
#include <vector>

namespace
{
/// The libraries, once CFFmpegDecoder::Decode has found them.
const CFFmpegLibrary& FFmpeg()
{
    return *CFFmpegLibrary::Get();
}

std::string Reason(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    FFmpeg().av_strerror(code, text, sizeof text);
    return text;
}

struct FormatCloser
{
    void operator()(AVFormatContext* context) const { FFmpeg().avformat_close_input(&context); }
};
struct CodecFreer
{
    void operator()(AVCodecContext* context) const { FFmpeg().avcodec_free_context(&context); }
};
struct ResamplerFreer
{
    void operator()(SwrContext* context) const { FFmpeg().swr_free(&context); }
};
struct PacketFreer
{
    void operator()(AVPacket* packet) const { FFmpeg().av_packet_free(&packet); }
};
struct FrameFreer
{
    void operator()(AVFrame* frame) const { FFmpeg().av_frame_free(&frame); }
};

/// One decoding: the open file, its decoder and the resampler, freed in any case.
class CDecoding
{
public:
    CDecoding(const IAudioDecoder::Sink& sink) : m_sink(sink) {}

    bool Open(const std::string& path, int sampleRate, std::string& error)
    {
        AVFormatContext* format = nullptr;
        int code = FFmpeg().avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (code < 0)
        {
            error = "无法打开录音（" + Reason(code) + "）";
            return false;
        }
        m_format.reset(format);
        if ((code = FFmpeg().avformat_find_stream_info(format, nullptr)) < 0)
        {
            error = "无法读取录音（" + Reason(code) + "）";
            return false;
        }
        const AVCodec* codec = nullptr;
        m_stream = FFmpeg().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
        {
            error = "录音中没有可以解码的声音";
            return false;
        }
        // Only the sound is read: the packets of other streams are not even demuxed.
        for (unsigned i = 0; i < format->nb_streams; ++i)
            format->streams[i]->discard =
                static_cast<int>(i) == m_stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        m_codec.reset(FFmpeg().avcodec_alloc_context3(codec));
        if (!m_codec ||
            (code = FFmpeg().avcodec_parameters_to_context(m_codec.get(),
                                                  format->streams[m_stream]->codecpar)) < 0 ||
            (code = FFmpeg().avcodec_open2(m_codec.get(), codec, nullptr)) < 0)
        {
            error = "无法解码录音（" + Reason(code) + "）";
            return false;
        }
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* resampler = nullptr;
        if ((code = FFmpeg().swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, sampleRate,
                                        &m_codec->ch_layout, m_codec->sample_fmt,
                                        m_codec->sample_rate, 0, nullptr)) < 0 ||
            (code = FFmpeg().swr_init(resampler)) < 0)
        {
            FFmpeg().swr_free(&resampler);
            error = "无法转换录音的声音（" + Reason(code) + "）";
            return false;
        }
        m_resampler.reset(resampler);
        const AVStream* stream = format->streams[m_stream];
        if (stream->duration > 0)
            m_duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
        else if (format->duration > 0)
            m_duration = static_cast<double>(format->duration) / AV_TIME_BASE;
        m_timeBase = av_q2d(stream->time_base);
        return true;
    }

    bool Run(const IAudioDecoder::Progress& progress, const std::atomic<bool>& cancel,
             std::string& error)
    {
        std::unique_ptr<AVPacket, PacketFreer> packet(FFmpeg().av_packet_alloc());
        std::unique_ptr<AVFrame, FrameFreer> frame(FFmpeg().av_frame_alloc());
        if (!packet || !frame)
        {
            error = "内存不足";
            return false;
        }
        int reported = -1;
        for (;;)
        {
            if (cancel)
            {
                error = "已取消";
                return false;
            }
            const int read = FFmpeg().av_read_frame(m_format.get(), packet.get());
            if (read < 0)
                break; // the end, or damage at the end: what was read so far counts
            if (packet->stream_index == m_stream)
            {
                if (m_duration > 0 && packet->pts != AV_NOPTS_VALUE && progress)
                {
                    const int percent =
                        static_cast<int>(100 * packet->pts * m_timeBase / m_duration);
                    if (percent != reported)
                    {
                        reported = percent;
                        progress(std::min(1.0, std::max(0.0, percent / 100.0)));
                    }
                }
                // A damaged packet is passed over, as a player passes over it.
                if (FFmpeg().avcodec_send_packet(m_codec.get(), packet.get()) >= 0)
                    Drain(frame.get());
            }
            FFmpeg().av_packet_unref(packet.get());
        }
        FFmpeg().avcodec_send_packet(m_codec.get(), nullptr);
        Drain(frame.get());
        Resample(nullptr, 0);
        if (progress)
            progress(1.0);
        return true;
    }

private:
    void Drain(AVFrame* frame)
    {
        while (FFmpeg().avcodec_receive_frame(m_codec.get(), frame) >= 0)
        {
            Resample(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            FFmpeg().av_frame_unref(frame);
        }
    }

    void Resample(const uint8_t** input, int count)
    {
        const int room = FFmpeg().swr_get_out_samples(m_resampler.get(), count);
        if (room <= 0)
            return;
        m_buffer.resize(static_cast<std::size_t>(room));
        uint8_t* output = reinterpret_cast<uint8_t*>(m_buffer.data());
        const int made = FFmpeg().swr_convert(m_resampler.get(), &output, room, input, count);
        if (made > 0)
            m_sink(m_buffer.data(), static_cast<std::size_t>(made));
    }

    const IAudioDecoder::Sink& m_sink;
    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    std::unique_ptr<AVCodecContext, CodecFreer> m_codec;
    std::unique_ptr<SwrContext, ResamplerFreer> m_resampler;
    int m_stream = -1;
    double m_duration = 0;
    double m_timeBase = 0;
    std::vector<float> m_buffer;
};
} // namespace

bool CFFmpegDecoder::Decode(const std::string& path, int sampleRate, const Sink& sink,
                            const Progress& progress, const std::atomic<bool>& cancel,
                            std::string& error)
{
    if (!CFFmpegLibrary::Get())
    {
        error = "缺少 FFmpeg 的解码库";
        return false;
    }
    CDecoding decoding(sink);
    return decoding.Open(path, sampleRate, error) && decoding.Run(progress, cancel, error);
}
