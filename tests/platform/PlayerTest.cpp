// The real player on a real MP3 file, with null audio output.
#include "CStandaloneEngine.h"
#include "CWMPPlayer4.h"
#include "SampleLesson.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace
{
/// A spoken MP3 of about six seconds, made once per test run with espeak-ng and lame.
const std::string& Recording()
{
    static const std::string path = []
    {
        const std::string dir = MakeTempDir("vocarell-player");
        const std::string wav = dir + "/speech.wav";
        const std::string mp3 = dir + "/speech.mp3";
        const std::string speak =
            "espeak-ng -v en -s 150 -w '" + wav +
            "' 'One, two, three, four, five. The train leaves the station at seven. "
            "Six, seven, eight.' && lame --quiet -m m --resample 22.05 -b 48 '" +
            wav + "' '" + mp3 + "'";
        return std::system(speak.c_str()) == 0 ? mp3 : std::string();
    }();
    return path;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

/// A lesson of sentences starting at `starts` on the recording at `mp3Path`.
SampleLesson LessonOn(const std::string& mp3Path, const std::vector<double>& starts)
{
    SampleLesson lesson;
    lesson.mp3Path = mp3Path;
    lesson.starts = starts;
    for (double start : starts)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", start);
        lesson.startTexts.push_back(text);
    }
    return lesson;
}

class PlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Recording().empty()) << "espeak-ng or lame failed";
        ASSERT_TRUE(m_player.IsAvailable());
        m_player.LoadMedia(Recording());
        ASSERT_TRUE(m_player.IsLoaded());
    }

    /// Plays for about `ms` and returns how far the position moved per second of wall time.
    double MeasureRate(int ms)
    {
        m_player.Play();
        PumpFor(200);
        const double startPosition = m_player.CurrentPosition();
        const auto startTime = std::chrono::steady_clock::now();
        PumpFor(ms);
        const double moved = m_player.CurrentPosition() - startPosition;
        const double elapsed = Seconds(std::chrono::steady_clock::now() - startTime);
        m_player.Pause();
        return moved / elapsed;
    }

    CWMPPlayer4 m_player;
};
} // namespace

TEST_F(PlayerTest, LoadedRecordingIsReadyWithItsDuration)
{
    EXPECT_GT(m_player.Duration(), 4.0);
    EXPECT_LT(m_player.Duration(), 9.0);
    EXPECT_EQ(m_player.PlayState(), IPlayer::kReady);
    EXPECT_NEAR(m_player.CurrentPosition(), 0.0, 0.002);
    m_player.Stop();
    EXPECT_EQ(m_player.PlayState(), IPlayer::kStopped);
}

TEST_F(PlayerTest, SeekLandsExactlyAndPlaysOnFromThere)
{
    m_player.SetCurrentPosition(3.20);
    EXPECT_NEAR(m_player.CurrentPosition(), 3.20, 0.002);

    m_player.Play();
    EXPECT_NE(m_player.PlayState(), IPlayer::kStopped);
    EXPECT_NE(m_player.PlayState(), IPlayer::kPaused);
    const auto started = std::chrono::steady_clock::now();
    PumpFor(600);
    const double wall = Seconds(std::chrono::steady_clock::now() - started);
    const double position = m_player.CurrentPosition();
    EXPECT_GT(position, 3.20 + wall - 0.25);
    EXPECT_LT(position, 3.20 + wall + 0.1);
}

TEST_F(PlayerTest, SeekWhilePlayingJumpsAndPlaysOn)
{
    m_player.SetCurrentPosition(4.0);
    m_player.Play();
    PumpFor(300);
    m_player.SetCurrentPosition(1.0);
    EXPECT_NEAR(m_player.CurrentPosition(), 1.0, 0.06);
    EXPECT_EQ(m_player.PlayState(), IPlayer::kPlaying);
    PumpFor(300);
    EXPECT_GT(m_player.CurrentPosition(), 1.15);
    EXPECT_LT(m_player.CurrentPosition(), 1.5);
}

TEST_F(PlayerTest, PauseHoldsThePosition)
{
    m_player.SetCurrentPosition(1.0);
    m_player.Play();
    PumpFor(400);
    m_player.Pause();
    EXPECT_EQ(m_player.PlayState(), IPlayer::kPaused);
    const double held = m_player.CurrentPosition();
    EXPECT_GT(held, 1.1);
    PumpFor(400);
    EXPECT_DOUBLE_EQ(m_player.CurrentPosition(), held);

    // Playing resumes where it halted.
    m_player.Play();
    PumpFor(300);
    EXPECT_GT(m_player.CurrentPosition(), held + 0.1);
}

TEST_F(PlayerTest, StopGoesBackToTheStartAndSeekKeepsTheState)
{
    m_player.SetCurrentPosition(2.0);
    m_player.Play();
    PumpFor(200);
    m_player.Stop();
    EXPECT_EQ(m_player.PlayState(), IPlayer::kStopped);
    EXPECT_DOUBLE_EQ(m_player.CurrentPosition(), 0.0);

    // Positioned while stopped, a play starts at the new place.
    m_player.SetCurrentPosition(2.5);
    EXPECT_EQ(m_player.PlayState(), IPlayer::kStopped);
    EXPECT_NEAR(m_player.CurrentPosition(), 2.5, 0.002);
    m_player.Play();
    PumpFor(200);
    EXPECT_GT(m_player.CurrentPosition(), 2.55);
}

TEST_F(PlayerTest, APositionBeforeTheStartMeansTheStart)
{
    m_player.SetCurrentPosition(3.0);
    m_player.SetCurrentPosition(-0.05);
    EXPECT_NEAR(m_player.CurrentPosition(), 0.0, 0.002);
}

TEST_F(PlayerTest, TheEndOfTheRecordingReadsAsStoppedAtZero)
{
    m_player.SetCurrentPosition(m_player.Duration() - 0.3);
    m_player.Play();
    ASSERT_TRUE(PumpUntil([&] { return m_player.PlayState() == IPlayer::kStopped; }, 3000));
    EXPECT_DOUBLE_EQ(m_player.CurrentPosition(), 0.0);

    // Playing again starts from the beginning.
    m_player.Play();
    PumpFor(300);
    const double position = m_player.CurrentPosition();
    EXPECT_GT(position, 0.1);
    EXPECT_LT(position, 1.0);

    // A position past the end is the end.
    m_player.SetCurrentPosition(m_player.Duration() + 5);
    EXPECT_DOUBLE_EQ(m_player.CurrentPosition(), 0.0);
}

// The engine reads a position of 0 as a player that has stopped; the first sentence of a
// lesson starts at 0 and is asked for at -0.05 s, where mpv itself reads a little below 0.
TEST_F(PlayerTest, PlayingFromTheVeryStartNeverReadsZero)
{
    const struct
    {
        const char* name;
        bool playingBefore;
        int starts;
    } ways[] = {
        {"positioned while paused, then played", false, 60},
        {"positioned while another stretch plays", true, 10},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        // mpv's own reading sits at or below 0 for a millisecond or so after the start: read
        // as fast as can be, over many starts.
        int zeros = 0;
        for (int start = 0; start < way.starts; ++start)
        {
            m_player.Pause();
            m_player.SetCurrentPosition(3.0);
            if (way.playingBefore)
            {
                m_player.Play();
                PumpFor(50);
            }
            m_player.SetCurrentPosition(-0.05);
            m_player.Play();
            const auto started = std::chrono::steady_clock::now();
            while (Seconds(std::chrono::steady_clock::now() - started) < 0.005)
                zeros += m_player.CurrentPosition() == 0.0;
        }
        EXPECT_EQ(zeros, 0);
        PumpFor(200);
        EXPECT_GT(m_player.CurrentPosition(), 0.1) << "playback did not move on from the start";
        EXPECT_LT(m_player.CurrentPosition(), 0.5);
    }
}

// The key → pauses and resumes; a speed change in between must not move the recording.
TEST_F(PlayerTest, ResumingAfterASpeedChangeGoesOnFromWhereItPaused)
{
    for (double rate : {0.5, 1.5})
    {
        SCOPED_TRACE(rate);
        CStandaloneEngine standalone(m_player);
        CClickToReadEngine& engine = standalone.engine;
        engine.SetRepeatCount(1);
        engine.SetAutoNext(false);
        engine.SetAutoPlay(false);
        m_player.SetRate(1.0);
        FillSentenceTable(LessonOn(Recording(), {0, 4}), standalone.sentences);
        engine.LoadRecording(Recording(), "Folder", "Speech");
        engine.SetPlayPosition("0");
        PumpFor(800);
        // The first sentence, starting at 0, is still playing.
        ASSERT_EQ(engine.PlayedCount(), 0);
        engine.TogglePause();
        ASSERT_EQ(m_player.PlayState(), IPlayer::kPaused);
        const double paused = m_player.CurrentPosition();
        EXPECT_GT(paused, 0.6);

        m_player.SetRate(rate);
        PumpFor(200);
        EXPECT_DOUBLE_EQ(m_player.CurrentPosition(), paused);
        engine.TogglePause();
        const auto resumed = std::chrono::steady_clock::now();
        PumpFor(400);
        const double expected = paused + rate * Seconds(std::chrono::steady_clock::now() - resumed);
        const double position = m_player.CurrentPosition();
        EXPECT_GT(position, expected - 0.12);
        EXPECT_LT(position, expected + 0.06);
        engine.StopPlay();
    }
}

TEST_F(PlayerTest, RateChangesHowFastThePositionMoves)
{
    m_player.SetCurrentPosition(0.5);
    EXPECT_NEAR(MeasureRate(800), 1.0, 0.15);
    m_player.SetRate(0.5);
    EXPECT_NEAR(MeasureRate(800), 0.5, 0.1);
    m_player.SetRate(1.0);
}

TEST_F(PlayerTest, VolumeIsStoredUpToTwiceFull)
{
    // Nothing to hear with null output; the player must accept the values without harm.
    m_player.SetVolume(150);
    m_player.SetVolume(0);
    m_player.SetVolume(-20);
    m_player.SetVolume(100);
    m_player.Play();
    PumpFor(200);
    EXPECT_GT(m_player.CurrentPosition(), 0.0);
}

TEST(PlayerFailure, MissingOrUnreadableRecordingReadsAsNothingLoaded)
{
    const std::string dir = MakeTempDir("vocarell-player-bad");
    const std::string garbage = dir + "/garbage.mp3";
    std::ofstream(garbage) << "this is not an MP3 file at all";
    std::ofstream(dir + "/empty.mp3");

    CWMPPlayer4 player;
    for (const std::string& path :
         {dir + "/missing.mp3", garbage, dir + "/empty.mp3", dir, std::string()})
    {
        SCOPED_TRACE(path);
        player.LoadMedia(path);
        EXPECT_FALSE(player.IsLoaded());
        EXPECT_DOUBLE_EQ(player.Duration(), 0.0);
        EXPECT_EQ(player.PlayState(), IPlayer::kStopped);
        player.SetCurrentPosition(2.0);
        player.Play();
        PumpFor(100);
        EXPECT_DOUBLE_EQ(player.CurrentPosition(), 0.0);
        player.Pause();
        player.Stop();
        EXPECT_EQ(player.PlayState(), IPlayer::kStopped);
    }
}

// Every position and the duration read 0: a play would end at its first poll, and going on
// by itself would run through the lesson without end.
TEST(PlayerFailure, ALessonWhoseRecordingIsMissingStaysWhereTheLearnerPutsIt)
{
    const std::string missing = MakeTempDir("vocarell-player-missing") + "/missing.mp3";
    CWMPPlayer4 player;
    CStandaloneEngine standalone(player);
    CClickToReadEngine& engine = standalone.engine;
    engine.SetRepeatCount(3);
    engine.SetSpan(0);
    engine.SetAutoNext(true);
    engine.SetAutoPlay(true);
    FillSentenceTable(LessonOn(missing, {0, 2, 4}), standalone.sentences);
    engine.LoadRecording(missing, "Folder", "Missing");

    const struct
    {
        const char* name;
        std::function<void()> act;
        const char* current;
    } actions[] = {
        {"opening the lesson", [] {}, "0"},
        {"a click on a sentence", [&] { engine.SetPlayPosition("2"); }, "2"},
        {"the key right", [&] { engine.TogglePause(); }, "2"},
        {"the key down", [&] { engine.NextSentence(); }, "4"},
    };
    for (const auto& a : actions)
    {
        SCOPED_TRACE(a.name);
        a.act();
        PumpFor(700);
        ASSERT_NE(engine.CurrentSentence(), nullptr);
        EXPECT_EQ(engine.CurrentSentence()->m_startText, a.current);
        EXPECT_EQ(engine.PlayedCount(), 0);
        EXPECT_EQ(player.PlayState(), IPlayer::kStopped);
    }
}

TEST(PlayerFailure, ALoadedRecordingIsReplacedByAFailedLoad)
{
    ASSERT_FALSE(Recording().empty());
    CWMPPlayer4 player;
    player.LoadMedia(Recording());
    ASSERT_TRUE(player.IsLoaded());
    player.Play();
    PumpFor(200);
    player.LoadMedia(Recording() + ".missing");
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_DOUBLE_EQ(player.CurrentPosition(), 0.0);
    EXPECT_EQ(player.PlayState(), IPlayer::kStopped);

    // And the good one loads again.
    player.LoadMedia(Recording());
    EXPECT_TRUE(player.IsLoaded());
    EXPECT_GT(player.Duration(), 4.0);
}

TEST(PlayerFailure, ARecordingPreparedAheadLoadsLikeOneLoadedAtOnce)
{
    ASSERT_FALSE(Recording().empty());
    const std::string other = MakeTempDir("vocarell-prepared") + "/other.mp3";
    std::filesystem::copy_file(Recording(), other);
    CWMPPlayer4 player;
    player.LoadMedia(Recording());
    player.Play();
    PumpFor(200);

    // Prepared while other work goes on (events run meanwhile), then loaded.
    player.PrepareMedia(other);
    PumpFor(300);
    player.LoadMedia(other);
    EXPECT_TRUE(player.IsLoaded());
    EXPECT_GT(player.Duration(), 4.0);
    EXPECT_EQ(player.PlayState(), IPlayer::kReady);
    EXPECT_NEAR(player.CurrentPosition(), 0.0, 0.002);

    // Another recording loaded than the one prepared, and a prepared one that is missing.
    player.PrepareMedia(other);
    player.LoadMedia(Recording());
    EXPECT_TRUE(player.IsLoaded());
    player.PrepareMedia(other + ".missing");
    player.LoadMedia(other + ".missing");
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_EQ(player.PlayState(), IPlayer::kStopped);
}

// A play begun at program start, before any lesson is open: the player's own Pause and Stop
// halt it at once, and nothing lets it go past its end.
TEST(PlayAhead, PauseHoldsAPlayBegunBeforeAnyLessonAndTheLessonTakesItOverPaused)
{
    ASSERT_FALSE(Recording().empty());
    CWMPPlayer4::PlayAhead(Recording(), 0.5, 4.0, 60);
    CWMPPlayer4 player;
    ASSERT_TRUE(player.Start());
    EXPECT_EQ(player.Volume(), 60);
    ASSERT_EQ(player.PlayBegunAhead(Recording()), 0.5);
    const auto begun = std::chrono::steady_clock::now();
    PumpFor(400);
    player.Pause();
    const double played = Seconds(std::chrono::steady_clock::now() - begun);
    PumpFor(800);

    // Still the play begun ahead, standing where it was paused.
    ASSERT_EQ(player.PlayBegunAhead(Recording()), 0.5);
    player.LoadMedia(Recording());
    EXPECT_EQ(player.PlayState(), IPlayer::kPaused);
    const double held = player.CurrentPosition();
    EXPECT_GT(held, 0.5);
    EXPECT_LT(held, 0.5 + played + 0.1);
    PumpFor(300);
    EXPECT_DOUBLE_EQ(player.CurrentPosition(), held);
    // Playing on resumes there.
    player.Play();
    PumpFor(300);
    EXPECT_GT(player.CurrentPosition(), held + 0.1);
    EXPECT_LT(player.CurrentPosition(), held + 0.5);
}

TEST(PlayAhead, StopEndsAPlayBegunBeforeAnyLesson)
{
    ASSERT_FALSE(Recording().empty());
    CWMPPlayer4::PlayAhead(Recording(), 0.5, 4.0, 100);
    CWMPPlayer4 player;
    ASSERT_TRUE(player.Start());
    PumpFor(300);
    player.Stop();
    // The lesson opens as it would without it, with nothing playing.
    EXPECT_FALSE(player.PlayBegunAhead(Recording()));
    PumpFor(500);
    player.LoadMedia(Recording());
    EXPECT_EQ(player.PlayState(), IPlayer::kStopped);
    EXPECT_DOUBLE_EQ(player.CurrentPosition(), 0.0);
    PumpFor(300);
    EXPECT_EQ(player.PlayState(), IPlayer::kStopped);
    // Played, it starts from the beginning and runs past where the play ahead halted.
    player.Play();
    PumpFor(300);
    EXPECT_GT(player.CurrentPosition(), 0.1);
    EXPECT_LT(player.CurrentPosition(), 0.5);
}

TEST(PlayAhead, APlayNobodyTakesOverHaltsAtItsEnd)
{
    ASSERT_FALSE(Recording().empty());
    CWMPPlayer4::PlayAhead(Recording(), 0.5, 1.2, 100);
    CWMPPlayer4 player;
    ASSERT_TRUE(player.Start());
    // Other recordings' settings come and go meanwhile, as the configuration arrives.
    player.SetVolume(80);
    player.SetRate(1.0);
    PumpFor(1500);
    player.LoadMedia(Recording());
    EXPECT_EQ(player.PlayState(), IPlayer::kPaused);
    EXPECT_NEAR(player.CurrentPosition(), 1.2, 0.003);
    PumpFor(300);
    EXPECT_NEAR(player.CurrentPosition(), 1.2, 0.003);
}

// The bundled sample lesson, as the build puts it beside the program: every timed line of
// its LRC text lies inside the recording, in order, and the player lands on each.
TEST(SampleLesson, TimedLinesFitTheRecording)
{
    wxFileName dir(wxStandardPaths::Get().GetExecutablePath());
    dir.RemoveLastDir();
    const std::string base =
        (dir.GetPath() + wxString::FromUTF8("/示例/Sally's First Train Ride")).utf8_string();
    std::ifstream lrc(base + ".lrc", std::ios::binary);
    ASSERT_TRUE(lrc) << base;
    std::stringstream text;
    text << lrc.rdbuf();
    EXPECT_EQ(text.str().rfind("[ti:Sally's First Train Ride]\r\n", 0), 0u);

    // Timed lines look like "[mm:ss.xx]text".
    std::vector<double> times;
    std::string line;
    text.seekg(0);
    while (std::getline(text, line))
    {
        if (line.size() > 10 && line[0] == '[' && std::isdigit(static_cast<unsigned char>(line[1])))
            times.push_back(std::stoi(line.substr(1, 2)) * 60 + std::stod(line.substr(4, 5)));
    }
    ASSERT_GE(times.size(), 10u);

    CWMPPlayer4 player;
    player.LoadMedia(base + ".mp3");
    ASSERT_TRUE(player.IsLoaded());
    for (std::size_t i = 0; i < times.size(); ++i)
    {
        if (i > 0)
        {
            EXPECT_GT(times[i], times[i - 1]);
        }
        EXPECT_LT(times[i], player.Duration() - 1.0);
        player.SetCurrentPosition(times[i] - 0.05);
        EXPECT_NEAR(player.CurrentPosition(), times[i] - 0.05, 0.002);
    }
}
