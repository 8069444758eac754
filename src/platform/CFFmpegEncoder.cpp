/*
 * Encodes mono float samples into an Opus or MP3 file chosen by the path's extension. Encode()
 * drives one CEncoding through Open, Write and Finish, in that order, and stops at the first
 * failure. Samples pass through COpusStreamEncoder or a libavcodec context; both routes meet in
 * WritePacket, which hands packets to the muxer, whose bytes reach a temporary file through the
 * WriteFile and SeekFile callbacks. m_writeError carries a failed write's errno from the callback
 * to the error text. The destructor releases whatever had been opened, so a failing step can
 * simply return.
 */
#include "CFFmpegEncoder.h"

#include "CFFmpegLibrary.h"
#include "COpusStreamEncoder.h"

extern "C"
{
#include <libavutil/channel_layout.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{
constexpr int kWriteBufferSize = 32 * 1024;
const char* const kNoMemory = "内存不足";

/// How a file of one extension is written.
struct Format
{
    /// libavcodec's encoder; null for Opus, which COpusStreamEncoder writes.
    const char* encoder;
    // Short name of libavformat's muxer; the file name is not used to guess it.
    const char* muxer;
    AVSampleFormat sampleFormat;
    /// Enough for speech to sound as recorded: Opus about 4 kB a second, MP3 8 kB.
    int bitRate;
    const char* missing;
};

/// The format the extension of `path` names (any letter case); null for none.
const Format* FormatOf(const std::string& path)
{
    // Static, so the returned pointers stay valid while an encoding uses them.
    static const Format opus{nullptr, "ogg", AV_SAMPLE_FMT_FLT, 32000, "缺少 Opus 编码器"};
    // LAME takes planar samples only; one channel is laid out alike either way.
    static const Format mp3{"libmp3lame", "mp3", AV_SAMPLE_FMT_FLTP, 64000, "缺少 MP3 编码器"};
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "a.b/take" has no extension, while
    // "a.b/Take.OGG" gives ".ogg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".opus" || extension == ".ogg")
        return &opus;
    if (extension == ".mp3")
        return &mp3;
    return nullptr;
}

/// One encoding into a temporary file beside the take; the file is removed unless
/// Finish() renamed it into place.
class CEncoding
{
public:
    CEncoding(const CFFmpegLibrary& ffmpeg, const CFFmpegEncoder::Options& options)
        : m_ffmpeg(ffmpeg), m_options(options)
    {
    }

    // Each member is checked because Open may have stopped halfway. Freeing the format context
    // leaves its pb alone, so the I/O context is freed separately, and its buffer before it,
    // through m_io->buffer, since libavformat may have replaced the one it was given.
    ~CEncoding()
    {
        if (m_codec)
            m_ffmpeg.avcodec_free_context(&m_codec);
        if (m_format)
            m_ffmpeg.avformat_free_context(m_format);
        if (m_io)
        {
            m_ffmpeg.av_freep(&m_io->buffer);
            m_ffmpeg.avio_context_free(&m_io);
        }
        if (m_file >= 0)
            ::close(m_file);
        if (!m_temporary.empty())
            ::unlink(m_temporary.c_str());
    }

    // A copy would free the same handles twice, and m_io holds this object's address for its
    // callbacks.
    CEncoding(const CEncoding&) = delete;
    CEncoding& operator=(const CEncoding&) = delete;

    // Sets up encoder, temporary file and muxer, and writes the file's header. The codec is opened
    // first, so a missing encoder leaves no file behind.
    bool Open(const Format& format, int sampleRate, const std::string& path, std::string& error)
    {
        if (!format.encoder)
            return OpenOpus(format, sampleRate, path, error);
        const AVCodec* codec = m_ffmpeg.avcodec_find_encoder_by_name(format.encoder);
        if (!codec)
        {
            error = format.missing;
            return false;
        }
        m_codec = m_ffmpeg.avcodec_alloc_context3(codec);
        if (!m_codec)
        {
            error = kNoMemory;
            return false;
        }
        m_codec->sample_fmt = format.sampleFormat;
        m_codec->sample_rate = sampleRate;
        m_codec->ch_layout = AV_CHANNEL_LAYOUT_MONO;
        m_codec->bit_rate = format.bitRate;
        if (m_options.effort >= 0)
            m_codec->compression_level = m_options.effort;
        // Times count samples: at 44100 Hz a pts of 44100 is one second.
        m_codec->time_base = AVRational{1, sampleRate};
        int code = m_ffmpeg.avcodec_open2(m_codec, codec, nullptr);
        if (code < 0)
        {
            error = "无法编码录音（" + Reason(code) + "）";
            return false;
        }
        // Without this capability the encoder accepts only full frames, so WriteFrames fills the
        // last one up with silence.
        m_padLastFrame = !(codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
        // The parameters are copied only after avcodec_open2, which completes the context they
        // come from.
        return OpenMuxer(
            format, path, m_codec->time_base,
            [this](AVCodecParameters& stream)
            { return m_ffmpeg.avcodec_parameters_from_context(&stream, m_codec); },
            error);
    }

    // Takes the whole recording in one call, since both routes flush their encoder or finish their
    // packets here and Finish comes next.
    bool Write(const std::vector<float>& samples, std::string& error)
    {
        if (m_opus)
            return WriteOpus(samples, error);
        AVFrame* frame = m_ffmpeg.av_frame_alloc();
        AVPacket* packet = m_ffmpeg.av_packet_alloc();
        const bool written = frame && packet && WriteFrames(samples, *frame, *packet, error);
        // WriteFrames has set its own error by now; this covers only a failed allocation, where it
        // was not called.
        if (!frame || !packet)
            error = kNoMemory;
        m_ffmpeg.av_frame_free(&frame);
        m_ffmpeg.av_packet_free(&packet);
        return written;
    }

    /// Ends the file, flushes it to disk and renames it to `path`.
    bool Finish(const std::string& path, std::string& error)
    {
        int code = m_ffmpeg.av_write_trailer(m_format);
        // Pushes the bytes still buffered through WriteFile, so that a late failure shows in the
        // check below and not after the rename.
        m_ffmpeg.avio_flush(m_io);
        if (code < 0 || m_writeError != 0 || m_io->error < 0)
        {
            error = WriteError(code < 0 ? code : AVERROR(EIO));
            return false;
        }
        // Flushing and closing come before the rename because both can still report a failed
        // write, and path must not name a file that lacks data.
        if ((m_options.flushToDisk && ::fsync(m_file) != 0) || ::close(m_file) != 0)
        {
            m_file = -1;
            error = std::string("无法写入录音（") + std::strerror(errno) + "）";
            return false;
        }
        // Keeps the destructor from closing the number again, which another thread's file may have
        // taken by then.
        m_file = -1;
        // Replaces a file already at path in one step; until then that file is untouched.
        if (::rename(m_temporary.c_str(), path.c_str()) != 0)
        {
            error = std::string("无法写入录音（") + std::strerror(errno) + "）";
            return false;
        }
        // The temporary name is gone, so the destructor has nothing to remove.
        m_temporary.clear();
        return true;
    }

private:
    bool OpenOpus(const Format& format, int sampleRate, const std::string& path, std::string& error)
    {
        // Opened before the muxer, because the stream's description needs its header and pre-skip.
        m_opus = std::make_unique<COpusStreamEncoder>();
        COpusStreamEncoder::Settings settings;
        settings.sampleRate = sampleRate;
        settings.bitRate = format.bitRate;
        // The most effort by default, as libavcodec's Opus encoder takes.
        settings.complexity = m_options.effort >= 0 ? std::min(m_options.effort, 10) : 10;
        settings.frameMilliseconds = m_options.opusFrameMilliseconds;
        if (!m_opus->Open(settings, error))
            return false;
        // The lambda below refers to these locals; that holds because OpenMuxer calls it before
        // returning.
        const std::vector<unsigned char> header = m_opus->Header();
        const int preSkip = m_opus->PreSkip();
        return OpenMuxer(
            format, path, AVRational{1, sampleRate},
            [&](AVCodecParameters& stream)
            {
                // There is no codec context to copy from on this route, so the parameters are
                // filled in by hand.
                stream.codec_type = AVMEDIA_TYPE_AUDIO;
                stream.codec_id = AV_CODEC_ID_OPUS;
                stream.sample_rate = sampleRate;
                stream.ch_layout = AV_CHANNEL_LAYOUT_MONO;
                stream.bit_rate = format.bitRate;
                // The Ogg muxer counts the pre-skip into every page's granule position, so
                // that the last one tells the decoder where the sound ends.
                stream.initial_padding = preSkip;
                const std::size_t size = header.size();
                // Must come from av_malloc, as the format context frees it along with the stream.
                // The zeroed padding is there for FFmpeg's readers, which may read past the end;
                // extradata_size leaves it out.
                stream.extradata =
                    static_cast<uint8_t*>(m_ffmpeg.av_malloc(size + AV_INPUT_BUFFER_PADDING_SIZE));
                if (!stream.extradata)
                    return AVERROR(ENOMEM);
                std::memcpy(stream.extradata, header.data(), size);
                std::memset(stream.extradata + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
                stream.extradata_size = static_cast<int>(size);
                return 0;
            },
            error);
    }

    /// Opens the temporary file and the muxer writing to it, its one stream in `timeBase` and
    /// described by `describe` (which returns a negative FFmpeg error when it cannot).
    bool OpenMuxer(const Format& format, const std::string& path, AVRational timeBase,
                   const std::function<int(AVCodecParameters&)>& describe, std::string& error)
    {
        if (!OpenFile(path, error))
            return false;
        int code =
            m_ffmpeg.avformat_alloc_output_context2(&m_format, nullptr, format.muxer, nullptr);
        // A null stream comes without an error code, so it is reported as out of memory.
        if (code < 0 || !(m_stream = m_ffmpeg.avformat_new_stream(m_format, nullptr)))
        {
            error = "无法编码录音（" + Reason(code < 0 ? code : AVERROR(ENOMEM)) + "）";
            return false;
        }
        // Kept apart from the stream's time base, which avformat_write_header may change to one of
        // the muxer's choosing.
        m_timeBase = timeBase;
        m_stream->time_base = timeBase;
        if ((code = describe(*m_stream->codecpar)) < 0)
        {
            error = "无法编码录音（" + Reason(code) + "）";
            return false;
        }
        // Must be set before the header is written, as that already produces output.
        m_format->pb = m_io;
        if ((code = m_ffmpeg.avformat_write_header(m_format, nullptr)) < 0)
        {
            error = WriteError(code);
            return false;
        }
        return true;
    }

    bool WriteOpus(const std::vector<float>& samples, std::string& error)
    {
        AVPacket* packet = m_ffmpeg.av_packet_alloc();
        if (!packet)
        {
            error = kNoMemory;
            return false;
        }
        const bool written = m_opus->Encode(
            samples,
            [&](const unsigned char* data, int size, std::int64_t time, std::int64_t duration)
            {
                // Not reference-counted: the muxer copies what it keeps.
                packet->data = const_cast<unsigned char*>(data);
                packet->size = size;
                // Audio packets are decoded in the order they are played, so both times are equal.
                // All these fields are set for each packet because writing one leaves it blank.
                packet->pts = packet->dts = time;
                packet->duration = duration;
                return WritePacket(*packet, error);
            },
            error);
        m_ffmpeg.av_packet_free(&packet);
        return written;
    }

    /// Writes one encoded packet, its times in the stream's own time base so far.
    bool WritePacket(AVPacket& packet, std::string& error)
    {
        // For example, 320 in 1/16000 becomes 960 if the muxer chose 1/48000.
        m_ffmpeg.av_packet_rescale_ts(&packet, m_timeBase, m_stream->time_base);
        packet.stream_index = m_stream->index;
        // Takes over or copies the packet's data and blanks it even on failure, so callers can
        // reuse the packet without unreferencing it.
        const int code = m_ffmpeg.av_interleaved_write_frame(m_format, &packet);
        if (code < 0)
        {
            error = WriteError(code);
            return false;
        }
        return true;
    }

    bool OpenFile(const std::string& path, std::string& error)
    {
        const std::size_t slash = path.rfind('/');
        // The temporary file shares the target's folder because rename works only within one file
        // system. A bare file name means the current folder.
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        std::string name = folder + "/.take-XXXXXX";
        // Replaces the X's inside name with a unique ending, so name must be writable and is read
        // only afterwards.
        m_file = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_file < 0)
        {
            error = std::string("无法写入录音（") + std::strerror(errno) + "）";
            return false;
        }
        // Recorded at once, so that the destructor removes the file if a later step fails.
        // mkostemp lets only the owner read it, hence the wider mode that follows.
        m_temporary = name;
        ::fchmod(m_file, 0644);
        auto* buffer = static_cast<unsigned char*>(m_ffmpeg.av_malloc(kWriteBufferSize));
        if (buffer)
            // Seekable, so that the MP3 muxer can go back and fill in the LAME header with
            // the encoder's delay and padding once it knows them.
            m_io = m_ffmpeg.avio_alloc_context(buffer, kWriteBufferSize, 1, this, nullptr,
                                               &CEncoding::WriteFile, &CEncoding::SeekFile);
        // Reached when either allocation failed. The buffer belongs to m_io only once that exists,
        // so it is freed here; av_freep accepts a null one.
        if (!m_io)
        {
            m_ffmpeg.av_freep(&buffer);
            error = kNoMemory;
            return false;
        }
        return true;
    }

    // Called by libavformat with a full or flushed buffer. Loops because write may take less than
    // asked: of 32768 bytes, 20000 may go first and 12768 in the next round.
    static int WriteFile(void* opaque, uint8_t* buffer, int size)
    {
        auto* self = static_cast<CEncoding*>(opaque);
        int left = size;
        while (left > 0)
        {
            const ssize_t count = ::write(self->m_file, buffer, static_cast<std::size_t>(left));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
            {
                // A write of zero bytes sets no errno, so it is reported as a full disk.
                self->m_writeError = count < 0 ? errno : ENOSPC;
                return AVERROR(self->m_writeError);
            }
            buffer += count;
            left -= static_cast<int>(count);
        }
        return size;
    }

    static int64_t SeekFile(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<CEncoding*>(opaque);
        // A question about the file's size, which must not move the position.
        if (whence == AVSEEK_SIZE)
        {
            struct stat status = {};
            return ::fstat(self->m_file, &status) == 0 ? status.st_size : AVERROR(errno);
        }
        // AVSEEK_FORCE is FFmpeg's own flag and has to be masked out, as lseek knows only the
        // plain whence values.
        const off_t at = ::lseek(self->m_file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
    }

    // Cuts the samples into frames of the encoder's size. With 2500 samples and frames of 1152,
    // they start at 0, 1152 and 2304; the last holds 196 samples, followed by 956 zeros if it is
    // padded.
    bool WriteFrames(const std::vector<float>& samples, AVFrame& frame, AVPacket& packet,
                     std::string& error)
    {
        const std::size_t frameSize =
            m_codec->frame_size > 0 ? static_cast<std::size_t>(m_codec->frame_size) : 960;
        for (std::size_t at = 0; at < samples.size(); at += frameSize)
        {
            const std::size_t count = std::min(frameSize, samples.size() - at);
            frame.nb_samples = static_cast<int>(m_padLastFrame ? frameSize : count);
            frame.format = m_codec->sample_fmt;
            frame.sample_rate = m_codec->sample_rate;
            frame.ch_layout = m_codec->ch_layout;
            // Allocates by the sample count, format and layout set above, so those come first.
            int code = m_ffmpeg.av_frame_get_buffer(&frame, 0);
            if (code < 0)
            {
                error = "无法编码录音（" + Reason(code) + "）";
                return false;
            }
            auto* out = reinterpret_cast<float*>(frame.data[0]);
            // A clipped take stays within full scale rather than wrapping.
            for (std::size_t i = 0; i < count; ++i)
                out[i] = std::clamp(samples[at + i], -1.0f, 1.0f);
            std::fill(out + count, out + frame.nb_samples, 0.0f);
            frame.pts = static_cast<int64_t>(at);
            code = m_ffmpeg.avcodec_send_frame(m_codec, &frame);
            // The encoder keeps its own reference. Unreferencing also resets the fields, which is
            // why each round sets them again.
            m_ffmpeg.av_frame_unref(&frame);
            // Packets are drained after each frame, so the encoder has room for the next one.
            if (code < 0 || !WritePackets(packet, error))
            {
                if (code < 0)
                    error = "无法编码录音（" + Reason(code) + "）";
                return false;
            }
        }
        // A null frame ends the input and makes the encoder release the packets it held back; it
        // takes no more frames afterwards.
        m_ffmpeg.avcodec_send_frame(m_codec, nullptr);
        return WritePackets(packet, error);
    }

    bool WritePackets(AVPacket& packet, std::string& error)
    {
        int code;
        while ((code = m_ffmpeg.avcodec_receive_packet(m_codec, &packet)) >= 0)
            if (!WritePacket(packet, error))
                return false;
        // EAGAIN means the encoder wants another frame, EOF that it is fully drained; both are
        // normal ends of this loop.
        if (code != AVERROR(EAGAIN) && code != AVERROR_EOF)
        {
            error = "无法编码录音（" + Reason(code) + "）";
            return false;
        }
        return true;
    }

    // Prefers the errno saved by WriteFile, which names the cause, such as a full disk, over the
    // muxer's code.
    std::string WriteError(int code) const
    {
        return "无法写入录音（" +
               (m_writeError != 0 ? std::string(std::strerror(m_writeError)) : Reason(code)) + "）";
    }

    std::string Reason(int code) const
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        m_ffmpeg.av_strerror(code, text, sizeof text);
        return text;
    }

    const CFFmpegLibrary& m_ffmpeg;
    const CFFmpegEncoder::Options m_options;
    AVCodecContext* m_codec = nullptr;
    std::unique_ptr<COpusStreamEncoder> m_opus;
    AVFormatContext* m_format = nullptr;
    // Owned by m_format and freed with it.
    AVStream* m_stream = nullptr;
    /// The time base packets come in, before the muxer's own.
    AVRational m_timeBase{1, 1};
    AVIOContext* m_io = nullptr;
    int m_file = -1;
    // The errno of a failed write, or 0 while none has failed.
    int m_writeError = 0;
    bool m_padLastFrame = false;
    std::string m_temporary;
};
} // namespace

bool CFFmpegEncoder::Encode(const std::vector<float>& samples, int sampleRate,
                            const std::string& path, std::string& error)
{
    const CFFmpegLibrary* library = m_library ? m_library : CFFmpegLibrary::Get();
    if (!library)
    {
        error = "缺少 FFmpeg 的编码库";
        return false;
    }
    // Checked before anything is created, so an unsupported extension leaves the folder untouched.
    const Format* format = FormatOf(path);
    if (!format)
    {
        error = "不支持的声音文件格式：" + path;
        return false;
    }
    CEncoding encoding(*library, m_options);
    return encoding.Open(*format, sampleRate, path, error) && encoding.Write(samples, error) &&
           encoding.Finish(path, error);
}
