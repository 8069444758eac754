// The engine on the real player and real timers: a play halts at its sentence's limit,
// not where the 100 ms poll happens to notice it.
#include "CPauseRecorder.h"
#include "CStandaloneEngine.h"
#include "CWMPPlayer4.h"
#include "SampleLesson.h"
#include "WxTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

TEST(ExactStop, TwoSentencesOfTheSampleLessonEachHaltAtTheirLimit)
{
    const SampleLesson lesson = ReadSampleLesson();
    ASSERT_GE(lesson.starts.size(), 3u) << lesson.mp3Path;
    CWMPPlayer4 realPlayer;
    ASSERT_TRUE(realPlayer.IsAvailable());
    CPauseRecorder player(realPlayer);
    CStandaloneEngine standalone(player);
    CClickToReadEngine& engine = standalone.engine;
    // One play per sentence with a short pause after each: every play ends in a pause.
    engine.SetRepeatCount(1);
    engine.SetSpan(100);
    engine.SetAutoNext(true);
    engine.SetAutoPlay(false);
    standalone.LoadSampleLesson(lesson);
    ASSERT_TRUE(realPlayer.IsLoaded());

    const auto click = std::chrono::steady_clock::now();
    engine.SetPlayPosition(lesson.startTexts[0]);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            return engine.CurrentSentence() &&
                   engine.CurrentSentence()->m_startText == lesson.startTexts[1] &&
                   engine.PlayedCount() == 1;
        },
        20000));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - click).count();
    engine.StopTimers();

    ASSERT_EQ(player.pausedAt.size(), 2u);
    const double firstLimit = lesson.starts[1] - 0.05;
    const double secondLimit = lesson.starts[2] - 0.05;
    EXPECT_NEAR(player.pausedAt[0], firstLimit, 0.003);
    EXPECT_NEAR(player.pausedAt[1], secondLimit, 0.003);
    // Both sentences were really played, in real time, and playback stands still.
    EXPECT_GT(seconds, secondLimit - (lesson.starts[0] - 0.05) - 0.05);
    EXPECT_EQ(realPlayer.PlayState(), IPlayer::kPaused);
    PumpFor(300);
    EXPECT_NEAR(realPlayer.CurrentPosition(), secondLimit, 0.003);

    // Resuming after the halt goes on from the limit, not from the start of the recording.
    engine.SetAutoNext(false);
    engine.TogglePause();
    PumpFor(250);
    EXPECT_GT(realPlayer.CurrentPosition(), secondLimit);
    EXPECT_LT(realPlayer.CurrentPosition(), secondLimit + 0.5);
    engine.StopPlay();
}

TEST(ExactStop, PassesAtThreeQuartersAndFiveQuartersSpeedHaltAtTheLimitInTheirOwnTime)
{
    const SampleLesson lesson = ReadSampleLesson();
    ASSERT_GE(lesson.starts.size(), 3u) << lesson.mp3Path;
    CWMPPlayer4 realPlayer;
    ASSERT_TRUE(realPlayer.IsAvailable());
    CPauseRecorder player(realPlayer);
    CStandaloneEngine standalone(player);
    CClickToReadEngine& engine = standalone.engine;
    engine.SetRepeatCount(2);
    engine.SetSpan(100);
    engine.SetAutoNext(false);
    engine.SetAutoPlay(false);
    engine.SetPassSpeeds({0.75, 1.25});
    standalone.LoadSampleLesson(lesson);
    ASSERT_TRUE(realPlayer.IsLoaded());

    // When each pass began and ended to sound, by the wall clock.
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> began;
    std::vector<Clock::time_point> ended;
    std::vector<double> rates;
    engine.Events().Add(
        [&](const EngineEvent& event)
        {
            if (event.kind == EngineEvent::Kind::PassStarted)
            {
                began.push_back(Clock::now());
                rates.push_back(event.rate);
            }
            else if (event.kind == EngineEvent::Kind::PassEnded)
                ended.push_back(Clock::now());
        });

    engine.SetPlayPosition(lesson.startTexts[1]);
    ASSERT_TRUE(PumpUntil([&] { return engine.PlayedCount() == 2; }, 20000));
    PumpFor(300);
    engine.StopTimers();

    const double limit = lesson.starts[2] - 0.05;
    const double length = limit - (lesson.starts[1] - 0.05);
    ASSERT_EQ(player.pausedAt.size(), 2u);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(rates, (std::vector<double>{0.75, 1.25}));
    for (std::size_t k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(rates[k]);
        EXPECT_NEAR(player.pausedAt[k], limit, 0.003);
        // Media time over the speed: a pass at 0.75 takes longer than the stretch it plays,
        // one at 1.25 less. The poll sees the halt within a period, and the output may lag.
        const double took = std::chrono::duration<double>(ended[k] - began[k]).count();
        EXPECT_GT(took, length / rates[k] - 0.05);
        EXPECT_LT(took, length / rates[k] + 0.25);
    }
    EXPECT_EQ(realPlayer.PlayState(), IPlayer::kPaused);
    EXPECT_NEAR(realPlayer.CurrentPosition(), limit, 0.003);
}
