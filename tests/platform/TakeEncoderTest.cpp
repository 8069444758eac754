// Takes written as Ogg Opus read back through the decoder the program analyses recordings
// with, and a take that cannot be written leaves nothing behind.
#include "CFFmpegEncoder.h"
#include "DecodedSamples.h"
#include "SoundMatch.h"
#include "WxTest.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 16000;

/// A second and a half of speech-like sound: a gliding tone with a changing loudness.
std::vector<float> SpeechLike()
{
    // One and a half seconds at 16000 a second is 24000 samples.
    std::vector<float> samples(kRate * 3 / 2);
    double phase = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // The phase is summed step by step because the pitch rises from 150 Hz to 300 Hz; adding
        // each sample's own step keeps the wave free of jumps.
        phase += 2 * M_PI * (150 + 100 * t) / kRate;
        // The peaks stay within 0.5 + 0.2 = 0.7, below full scale. The 0.2 part keeps its level,
        // so there is still sound where the slow 3 Hz factor passes through zero.
        samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 3 * t) * std::sin(phase) +
                                        0.2 * std::sin(3 * phase));
    }
    return samples;
}

} // namespace

TEST(TakeEncoder, ATakeReadsBackAsRecorded)
{
    const std::string folder = MakeTempDir("take-encoder");
    const std::string path = folder + "/take.opus";
    const std::vector<float> take = SpeechLike();
    CFFmpegEncoder encoder;
    std::string error;
    ASSERT_TRUE(encoder.Encode(take, kRate, path, error)) << error;
    // As 16-bit samples the take would fill 48000 bytes, so the limit also shows that it was
    // compressed. At 4 kB a second it comes to about 6000.
    EXPECT_LT(std::filesystem::file_size(path), 12000u); // about 4 kB a second

    const std::vector<float> decoded = DecodedSamples(path, kRate, error);
    ASSERT_FALSE(decoded.empty()) << error;
    // The same length to a sample or so, and the same sound at the same time.
    EXPECT_NEAR(static_cast<double>(decoded.size()), static_cast<double>(take.size()), 20.0);
    // Opus puts a lead-in before the sound that a decoder has to skip. If the file did not declare
    // it properly, the sound would come back shifted and one of these checks would fail.
    const SoundMatch match = FindSound(decoded, take, -80, 80);
    EXPECT_LE(std::abs(match.offset), 2);
    EXPECT_GT(match.correlation, 0.9);
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(TakeEncoder, ATakeThatCannotBeWrittenLeavesNothingAndSaysWhy)
{
    const std::string folder = MakeTempDir("take-encoder-fail");
    CFFmpegEncoder encoder;
    struct Case
    {
        std::string path;
        std::string why;
    };
    // A plain file and a folder are put where the second and third cases need a folder and a file.
    std::ofstream(folder + "/file") << "x";
    std::filesystem::create_directory(folder + "/taken.opus");
    for (const Case& c : {Case{folder + "/missing/take.opus", "a missing folder"},
                          Case{folder + "/file/take.opus", "a folder that is a file"},
                          Case{folder + "/taken.opus", "a folder in the take's place"}})
    {
        // A fresh string for each case, so that a message from the case before cannot pass the
        // check below.
        std::string error;
        EXPECT_FALSE(encoder.Encode(SpeechLike(), kRate, c.path, error)) << c.why;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves the reason in it open.
        EXPECT_EQ(error.rfind("无法写入录音（", 0), 0u) << c.why << ": " << error;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"file", "taken.opus"}));
}

TEST(TakeEncoder, AWriteThatFailsPartWayLeavesNothingAndKeepsTheOldTake)
{
    // A file size limit makes the writes fail part way, as a full disk does.
    const std::string folder = MakeTempDir("take-encoder-full");
    const std::string path = folder + "/take.opus";
    std::ofstream(path) << "the take before";
    rlimit old = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error the encoder can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, since a process may raise that again up to the hard one.
    small.rlim_cur = 3000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Four parts make six seconds, about 24 kB when encoded, so 3000 bytes run out well before the
    // end.
    std::vector<float> longTake;
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<float> part = SpeechLike();
        longTake.insert(longTake.end(), part.begin(), part.end());
    }
    CFFmpegEncoder encoder;
    std::string error;
    // The result is kept and checked later: the limit holds for the whole process, the test's own
    // output files included, so it is lifted before anything is reported.
    const bool written = encoder.Encode(longTake, kRate, path, error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_EQ(error.rfind("无法写入录音（", 0), 0u) << error;
    std::ifstream in(path);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the take before");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(TakeEncoder, AnEmptyOrClippedTakeIsWritten)
{
    const std::string folder = MakeTempDir("take-encoder-odd");
    CFFmpegEncoder encoder;
    std::string error;
    EXPECT_TRUE(encoder.Encode({}, kRate, folder + "/empty.opus", error)) << error;
    // Half a second at three times full scale. Only its length is compared afterwards, as such a
    // level cannot be expected back unchanged.
    std::vector<float> clipped(kRate / 2, 3.0f);
    ASSERT_TRUE(encoder.Encode(clipped, kRate, folder + "/clipped.opus", error)) << error;
    const std::vector<float> decoded = DecodedSamples(folder + "/clipped.opus", kRate, error);
    EXPECT_NEAR(static_cast<double>(decoded.size()), static_cast<double>(clipped.size()), 20.0);
}
