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
