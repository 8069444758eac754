// Decoding one sentence of a recording gives the samples a whole decoding gives for that
// stretch, to a few milliseconds at both ends.
#include "CFFmpegDecoder.h"
#include "SampleLesson.h"
#include "SoundMatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 16000;
} // namespace

TEST(DecodeRange, AStretchMatchesTheWholeDecodingThere)
{
    const SampleLesson lesson = ReadSampleLesson();
    ASSERT_FALSE(lesson.starts.empty());
    CFFmpegDecoder decoder;
    std::atomic<bool> cancel{false};
    std::string error;
    std::vector<float> whole;
    ASSERT_TRUE(decoder.Decode(
        lesson.mp3Path, kRate,
        [&](const float* s, std::size_t n) { whole.insert(whole.end(), s, s + n); }, {}, cancel,
        error))
        << error;
    const double duration = static_cast<double>(whole.size()) / kRate;

    struct Range
    {
        double start, end;
    };
    for (const Range range :
         {Range{0, 1.5}, Range{0.3, 0.9}, Range{lesson.starts[1], lesson.starts[2]},
          Range{duration / 2, duration / 2 + 2.25}, Range{duration - 1.2, duration + 30}})
    {
        SCOPED_TRACE(std::to_string(range.start) + " to " + std::to_string(range.end));
        std::vector<float> part;
        ASSERT_TRUE(decoder.DecodeRange(
            lesson.mp3Path, kRate, range.start, range.end,
            [&](const float* s, std::size_t n) { part.insert(part.end(), s, s + n); }, cancel,
            error))
            << error;
        const auto first = static_cast<long>(range.start * kRate + 0.5);
        const auto last = std::min<long>(static_cast<long>(range.end * kRate + 0.5),
                                         static_cast<long>(whole.size()));
        // Ends within 2 ms of the whole decoding's.
        EXPECT_NEAR(static_cast<double>(part.size()), static_cast<double>(last - first), 32.0);
        const SoundMatch match = FindSound(whole, part, first - 400, first + 400);
        EXPECT_LE(std::abs(match.offset - first), 32);
        // The resampler starts at another phase than in the whole decoding: the samples lie
        // up to half a sample apart, which costs the highest sounds a little likeness.
        EXPECT_GT(match.correlation, 0.97);
    }
}

TEST(DecodeRange, TheDefaultKeepsTheStretchOfAWholeDecoding)
{
    // A decoder that cannot seek: ten samples 0..9, in two pieces.
    class CCounting : public IAudioDecoder
    {
    public:
        bool Decode(const std::string&, int, const Sink& sink, const Progress&,
                    const std::atomic<bool>&, std::string&) override
        {
            const float samples[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
            sink(samples, 4);
            sink(samples + 4, 6);
            return true;
        }
    } decoder;
    std::atomic<bool> cancel{false};
    std::string error;
    std::vector<float> part;
    ASSERT_TRUE(decoder.DecodeRange(
        "", 10, 0.3, 0.7, [&](const float* s, std::size_t n) { part.insert(part.end(), s, s + n); },
        cancel, error));
    EXPECT_EQ(part, (std::vector<float>{3, 4, 5, 6}));
}
