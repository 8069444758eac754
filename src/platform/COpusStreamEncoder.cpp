#include "COpusStreamEncoder.h"

#include <opus/opus.h>

#include <algorithm>

namespace
{
/// Room for one packet of any length Opus writes (libopus's own advice).
constexpr int kMostPacketBytes = 4000;

std::string Reason(int code)
{
    return std::string("无法编码录音（") + opus_strerror(code) + "）";
}
} // namespace

COpusStreamEncoder::~COpusStreamEncoder()
{
    if (m_encoder)
        opus_encoder_destroy(m_encoder);
}

bool COpusStreamEncoder::Open(const Settings& settings, std::string& error)
{
    const int milliseconds = settings.frameMilliseconds > 0 ? settings.frameMilliseconds : 20;
    if (milliseconds != 5 && milliseconds != 10 && milliseconds != 20 && milliseconds != 40 &&
        milliseconds != 60)
    {
        error = Reason(OPUS_BAD_ARG);
        return false;
    }
    int code = OPUS_OK;
    m_encoder = opus_encoder_create(settings.sampleRate, 1, OPUS_APPLICATION_AUDIO, &code);
    if (!m_encoder || code != OPUS_OK)
    {
        error = Reason(code != OPUS_OK ? code : OPUS_ALLOC_FAIL);
        return false;
    }
    opus_int32 lookAhead = 0;
    // Unconstrained VBR, as FFmpeg's own Opus encoder sets it: speech spends its bits where
    // it needs them.
    if ((code = opus_encoder_ctl(m_encoder, OPUS_SET_BITRATE(settings.bitRate))) != OPUS_OK ||
        (code = opus_encoder_ctl(m_encoder, OPUS_SET_VBR(1))) != OPUS_OK ||
        (code = opus_encoder_ctl(m_encoder, OPUS_SET_VBR_CONSTRAINT(0))) != OPUS_OK ||
        (code = opus_encoder_ctl(m_encoder, OPUS_SET_COMPLEXITY(settings.complexity))) != OPUS_OK ||
        (code = opus_encoder_ctl(m_encoder, OPUS_GET_LOOKAHEAD(&lookAhead))) != OPUS_OK)
    {
        error = Reason(code);
        return false;
    }
    m_sampleRate = settings.sampleRate;
    m_frameSamples = settings.sampleRate / 1000 * milliseconds;
    m_preSkip = lookAhead;
    return true;
}

std::vector<unsigned char> COpusStreamEncoder::Header() const
{
    std::vector<unsigned char> header{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1 /* version */,
                                      1 /* channels */};
    const auto put = [&header](std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            header.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    // The pre-skip is counted at 48 kHz whatever the input rate; the input rate is only
    // information for the decoder.
    const auto rate = static_cast<std::uint32_t>(std::max(m_sampleRate, 1));
    put(static_cast<std::uint32_t>(m_preSkip) * 48000u / rate, 2);
    put(rate, 4);
    put(0, 2);           // output gain
    header.push_back(0); // channel mapping family 0: one mono stream
    return header;
}

bool COpusStreamEncoder::Encode(const std::vector<float>& samples, const PacketSink& sink,
                                std::string& error)
{
    // The look-ahead's worth of silence more, so that the decoder gives every sample back.
    const auto given = static_cast<std::int64_t>(samples.size());
    const std::int64_t total = given + m_preSkip;
    std::vector<float> frame(static_cast<std::size_t>(m_frameSamples));
    std::vector<unsigned char> packet(kMostPacketBytes);
    for (std::int64_t at = 0; at < total; at += m_frameSamples)
    {
        const std::int64_t count = std::clamp<std::int64_t>(given - at, 0, m_frameSamples);
        for (std::int64_t i = 0; i < count; ++i)
            frame[static_cast<std::size_t>(i)] =
                std::clamp(samples[static_cast<std::size_t>(at + i)], -1.0f, 1.0f);
        std::fill(frame.begin() + count, frame.end(), 0.0f);
        const opus_int32 bytes = opus_encode_float(m_encoder, frame.data(), m_frameSamples,
                                                   packet.data(), kMostPacketBytes);
        if (bytes < 0)
        {
            error = Reason(bytes);
            return false;
        }
        if (!sink(packet.data(), bytes, at - m_preSkip,
                  std::min<std::int64_t>(m_frameSamples, total - at)))
            return false;
    }
    return true;
}
