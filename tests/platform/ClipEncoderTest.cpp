// Clips written as Opus in Ogg and as MP3 decode, with FFmpeg's own program and with the
// decoder the program uses, to exactly the samples they were given: players and card
// programs must not hear the encoders' delay or padding.
#include "CFFmpegEncoder.h"
#include "DecodedSamples.h"
#include "SoundMatch.h"
#include "WxTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 48000;

std::vector<float> Tone(std::size_t count, int rate = kRate)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        samples[i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 2 * t) *
                                        std::sin(2 * M_PI * (180 + 60 * t) * t));
    }
    return samples;
}

/// The samples FFmpeg's own program decodes from `path`, mono at `rate`.
std::size_t FFmpegSampleCount(const std::string& path, int rate)
{
    const std::string command = "ffmpeg -v error -i '" + path + "' -ac 1 -ar " +
                                std::to_string(rate) + " -f f32le - | wc -c";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    unsigned long bytes = 0;
    if (std::fscanf(pipe, "%lu", &bytes) != 1)
        bytes = 0;
    ::pclose(pipe);
    return bytes / sizeof(float);
}

} // namespace

TEST(ClipEncoder, EveryFormatDecodesToTheLengthItWasGiven)
{
    const std::string folder = MakeTempDir("clip-encoder");
    // The encoder's defaults at 48 kHz, and the cards' clips: 24 kHz, 60 ms Opus frames.
    const struct
    {
        int rate;
        CFFmpegEncoder::Options options;
    } setups[] = {{kRate, {}}, {24000, CFFmpegEncoder::ClipOptions(false)}};
    for (const auto& setup : setups)
    {
        const int rate = setup.rate;
        CFFmpegEncoder encoder(nullptr, setup.options);
        // Lengths that fill no whole frame of either codec (Opus's 20 or 60 ms, MP3's 1152
        // or 576 samples), a short one and a long one.
        for (const std::string extension : {".ogg", ".opus", ".mp3", ".MP3"})
            for (const std::size_t length :
                 {std::size_t{1234}, std::size_t(rate * 2 + 517), std::size_t(rate * 7 + 1)})
            {
                const std::string path = folder + "/clip" + std::to_string(rate) + "-" +
                                         std::to_string(length) + extension;
                const std::vector<float> clip = Tone(length, rate);
                std::string error;
                ASSERT_TRUE(encoder.Encode(clip, rate, path, error)) << path << ": " << error;
                EXPECT_EQ(FFmpegSampleCount(path, rate), length) << path;
                const std::vector<float> decoded = DecodedSamples(path, rate, error);
                ASSERT_EQ(decoded.size(), length) << path << ": " << error;
                if (length > static_cast<std::size_t>(rate))
                {
                    const SoundMatch match = FindSound(decoded, clip, -80, 80);
                    EXPECT_EQ(match.offset, 0) << path;
                    EXPECT_GT(match.correlation, 0.9) << path;
                }
            }
    }
    CFFmpegEncoder encoder;
    // Opus in Ogg under either name is the same stream.
    std::string error;
    ASSERT_TRUE(encoder.Encode(Tone(2000), kRate, folder + "/a.ogg", error));
    FILE* probe = ::popen(
        ("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + folder + "/a.ogg'")
            .c_str(),
        "r");
    char codec[32] = {};
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(std::fscanf(probe, "%31s", codec), 1);
    ::pclose(probe);
    EXPECT_STREQ(codec, "opus");
}

TEST(ClipEncoder, WhatCannotBeWrittenIsRefusedAndLeavesNothing)
{
    const std::string folder = MakeTempDir("clip-encoder-refused");
    const struct
    {
        const char* name;
        int rate;
        CFFmpegEncoder::Options options;
    } cases[] = {
        {"clip.wav", kRate, {}},              // no encoder for the extension
        {"clip.ogg", 44100, {}},              // a rate Opus does not code
        {"clip.opus", kRate, {false, 0, 30}}, // a frame length Opus has not
    };
    for (const auto& c : cases)
    {
        CFFmpegEncoder encoder(nullptr, c.options);
        std::string error;
        EXPECT_FALSE(encoder.Encode(Tone(100), c.rate, folder + "/" + c.name, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << c.name;
    }
}
