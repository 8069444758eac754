#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct OpusEncoder;

/// Speech encoded as one mono Opus stream, packet by packet, with the identification
/// header and the packet times an Ogg muxer needs.
///
/// libavcodec's Opus encoder goes through libopus's multistream encoder, which asks the
/// processor for its features at every packet; under a hypervisor each such question traps,
/// and that was a fifth of the time a card export took. The single-stream encoder asks once.
class COpusStreamEncoder
{
public:
    struct Settings
    {
        /// 8000, 12000, 16000, 24000 or 48000: the rates Opus codes natively.
        int sampleRate = 48000;
        int bitRate = 32000;
        /// libopus's complexity, 0 (the least effort) to 10.
        int complexity = 10;
        /// 5, 10, 20, 40 or 60 ms; 0 for 20 ms.
        int frameMilliseconds = 0;
    };

    /// Hands over one packet: its bytes, the time of its first sample on the decoded time
    /// line and how many samples it adds there, both counted at the input rate. The first
    /// packet starts before 0 by the encoder's look-ahead, and the last one adds only what is
    /// left of the input. Returns false to stop encoding.
    using PacketSink = std::function<bool(const unsigned char* data, int size, std::int64_t time,
                                          std::int64_t duration)>;

    COpusStreamEncoder() = default;
    ~COpusStreamEncoder();
    COpusStreamEncoder(const COpusStreamEncoder&) = delete;
    COpusStreamEncoder& operator=(const COpusStreamEncoder&) = delete;

    /// Makes the encoder; false, with `error` set in the learner's words, when it cannot.
    bool Open(const Settings& settings, std::string& error);

    /// The samples a decoder drops at the start, at the input rate: the encoder's look-ahead.
    int PreSkip() const { return m_preSkip; }

    /// The Ogg Opus identification header ("OpusHead", channel mapping family 0).
    std::vector<unsigned char> Header() const;

    /// Encodes `samples` (mono, full scale ±1; louder ones are clipped) whole, and enough
    /// silence after them for their last sample to come out of the decoder. False when the
    /// encoder fails, with `error` set, or when `sink` stops it.
    bool Encode(const std::vector<float>& samples, const PacketSink& sink, std::string& error);

private:
    OpusEncoder* m_encoder = nullptr;
    int m_sampleRate = 0;
    int m_frameSamples = 0;
    int m_preSkip = 0;
};
