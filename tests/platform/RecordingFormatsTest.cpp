// Every recording format a lesson may have, on the real player: the sample lesson's
// recording re-encoded to each plays its first sentence and halts exactly at its limit.
#include "CPauseRecorder.h"
#include "CStandaloneEngine.h"
#include "CWMPPlayer4.h"
#include "LessonFolder.h"
#include "SampleLesson.h"
#include "SpokenLesson.h"
#include "WxTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
/// The ffmpeg options that write each format.
std::string EncoderOptions(const std::string& extension)
{
    if (extension == ".m4a")
        return "-c:a aac";
    if (extension == ".aac")
        return "-c:a aac -f adts";
    if (extension == ".ogg")
        return "-c:a libvorbis";
    if (extension == ".opus")
        return "-c:a libopus";
    return "";
}

struct FormatPlay
{
    std::string extension;
    std::unique_ptr<CWMPPlayer4> player;
    std::unique_ptr<CPauseRecorder> recorder;
    std::unique_ptr<CStandaloneEngine> standalone;
};
} // namespace

TEST(RecordingFormats, EachFormatPlaysTheFirstSentenceAndHaltsAtItsLimit)
{
    const SampleLesson lesson = ReadSampleLesson();
    ASSERT_GE(lesson.starts.size(), 2u) << lesson.mp3Path;
    const std::string dir = MakeTempDir("vocarell-formats");
    // The first sentence and a little more keeps the files small.
    const double cut = lesson.starts[1] + 1.5;

    // All formats play at once, at a speed of 1.5, so the test takes one sentence's time.
    const double rate = 1.5;
    std::vector<FormatPlay> plays;
    for (const std::string& extension : RecordingExtensions())
    {
        FormatPlay play;
        play.extension = extension;
        const std::string path = dir + "/Lesson" + extension;
        const std::string command = "ffmpeg -v error -nostdin -y -i " + ShellWord(lesson.mp3Path) +
                                    " -t " + std::to_string(cut) + " " + EncoderOptions(extension) +
                                    " " + ShellWord(path);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        play.player = std::make_unique<CWMPPlayer4>();
        ASSERT_TRUE(play.player->IsAvailable());
        play.recorder = std::make_unique<CPauseRecorder>(*play.player);
        play.standalone = std::make_unique<CStandaloneEngine>(*play.recorder);
        CClickToReadEngine& engine = play.standalone->engine;
        engine.SetRepeatCount(1);
        engine.SetAutoNext(false);
        engine.SetAutoPlay(false);
        FillSentenceTable(lesson, play.standalone->sentences);
        engine.LoadRecording(path, "Course", "Lesson");
        ASSERT_TRUE(play.player->IsLoaded()) << extension;
        EXPECT_NEAR(play.player->Duration(), cut, 0.1) << extension;
        play.player->SetRate(rate);
        plays.push_back(std::move(play));
    }

    const auto click = std::chrono::steady_clock::now();
    for (FormatPlay& play : plays)
        play.standalone->engine.SetPlayPosition(lesson.startTexts[0]);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (const FormatPlay& play : plays)
            {
                if (play.recorder->pausedAt.empty())
                    return false;
            }
            return true;
        },
        20000));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - click).count();

    const double limit = lesson.starts[1] - 0.05;
    const double start = lesson.starts[0] - 0.05;
    // The sentence really sounded, at the speed asked for.
    EXPECT_GT(seconds, (limit - start) / rate - 0.1);
    PumpFor(300);
    for (FormatPlay& play : plays)
    {
        SCOPED_TRACE(play.extension);
        play.standalone->engine.StopTimers();
        ASSERT_EQ(play.recorder->pausedAt.size(), 1u);
        EXPECT_NEAR(play.recorder->pausedAt[0], limit, 0.003);
        EXPECT_EQ(play.player->PlayState(), IPlayer::kPaused);
        EXPECT_NEAR(play.player->CurrentPosition(), limit, 0.003);
    }
}
