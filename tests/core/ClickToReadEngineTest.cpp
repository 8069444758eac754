#include "CClickToReadEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
/// A player whose position moves with a fake clock; it logs what the engine asks of it.
class CFakePlayer : public IPlayer
{
public:
    explicit CFakePlayer(const long long& nowMs) : m_now(nowMs) {}

    void LoadMedia(const std::string&) override
    {
        m_loaded = recordingExists;
        m_state = m_loaded ? kReady : kStopped;
        m_base = 0;
        // A play begun ahead goes on from where it began, or stands where it halted.
        if (m_loaded && aheadStart)
        {
            m_state = aheadHeldAt ? kPaused : kPlaying;
            m_base = aheadHeldAt ? *aheadHeldAt : *aheadStart;
            m_since = m_now;
        }
    }
    std::optional<double> PlayBegunAhead(const std::string&) override { return aheadStart; }
    /// The recording becomes unreadable, as a file removed under a play does.
    void LoseRecording()
    {
        m_loaded = false;
        m_state = kStopped;
        m_base = 0;
    }
    double Duration() override { return m_loaded ? duration : 0; }
    int PlayState() override { return m_state; }
    void Play() override
    {
        if (m_loaded)
        {
            m_base = Position();
            m_since = m_now;
            m_state = kPlaying;
        }
        Log("play");
    }
    void Stop() override
    {
        m_state = kStopped;
        m_base = 0;
    }
    void Pause() override
    {
        m_base = Position();
        m_state = kPaused;
        Log("pause");
    }
    double CurrentPosition() override { return !m_loaded || m_state == kStopped ? 0 : Position(); }
    void SetCurrentPosition(double seconds) override
    {
        m_base = std::max(0.0, seconds);
        m_since = m_now;
        Log("seek");
    }
    /// The pause point is kept apart from the log: it is what a play will end at.
    void SetPauseAt(double seconds) override { pauseAt = seconds; }
    void ClearPauseAt() override { pauseAt = -1; }
    void SetVolume(int) override {}
    /// The position moves `rate` seconds of the recording a second from now on.
    void SetRate(double rate) override
    {
        m_base = Position();
        m_since = m_now;
        m_rate = rate;
        rates.push_back(rate);
    }

    double Position() const
    {
        if (m_state != kPlaying)
            return m_base;
        const long long sounding = std::max(0LL, m_now - m_since - startDelayMs);
        return std::min(duration, m_base + sounding * m_rate / 1000.0);
    }

    double duration = 20;
    /// Whether LoadMedia() finds the recording; without it nothing is loaded.
    bool recordingExists = true;
    /// How long a play stands at its start before the position moves.
    long long startDelayMs = 0;
    std::vector<std::string> log;
    /// Where the player would halt by itself; -1 for none.
    double pauseAt = -1;
    /// Every speed the engine set, in order.
    std::vector<double> rates;
    /// Where a play begun ahead of the engine began; none without one.
    std::optional<double> aheadStart;
    /// Where that play stands halted when the lesson opens; none while it plays.
    std::optional<double> aheadHeldAt;

private:
    void Log(const char* what)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.2f", what, m_base);
        log.push_back(text);
    }

    const long long& m_now;
    bool m_loaded = false;
    int m_state = kStopped;
    double m_base = 0;
    long long m_since = 0;
    double m_rate = 1;
};

class CFakePage : public IEnginePage
{
public:
    void SetRemoveUnderline(const std::string& startText, bool current) override
    {
        underlined = current ? startText : (underlined == startText ? "" : underlined);
    }
    std::string underlined;
};

class CFakeNotes : public ISentenceNotes
{
public:
    void ShowSentenceNotes(int number, const std::string& annotation) override
    {
        shownNumber = number;
        editor = annotation;
    }
    std::string AnnotationText() override { return editor; }
    int shownNumber = 0;
    std::string editor;
};

/// Timers on the fake clock; Advance() fires them in time order.
class CFakeTimers : public IEngineTimers
{
public:
    void StartTimer(int id, int intervalMs) override
    {
        Timer& t = m_timers[id];
        t.running = true;
        t.interval = std::max(intervalMs, 1);
        t.due = now + t.interval;
    }
    void StopTimer(int id) override { m_timers[id].running = false; }
    bool IsRunning(int id) { return m_timers[id].running; }

    void Advance(long long ms, CClickToReadEngine& engine)
    {
        const long long target = now + ms;
        for (;;)
        {
            int next = -1;
            for (auto& [id, t] : m_timers)
            {
                if (t.running && t.due <= target && (next < 0 || t.due < m_timers[next].due))
                    next = id;
            }
            if (next < 0)
                break;
            now = m_timers[next].due;
            m_timers[next].due += m_timers[next].interval;
            engine.OnTimer(next);
        }
        now = target;
    }

    long long now = 0;

private:
    struct Timer
    {
        bool running = false;
        int interval = 1;
        long long due = 0;
    };
    std::map<int, Timer> m_timers;
};

std::string TimeText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

class EngineTest : public testing::Test
{
protected:
    /// Registers the sentences as the page does when it renders a lesson.
    void Lesson(const std::vector<double>& starts)
    {
        m_sentences.ClearSentences();
        for (std::size_t k = 0; k < starts.size(); ++k)
        {
            const std::string end = k + 1 < starts.size() ? TimeText(starts[k + 1]) : "6000";
            const std::string before = TimeText(k > 0 ? starts[k - 1] : starts.back());
            m_sentences.CreateRun(TimeText(starts[k]), end, before, "3", std::to_string(k + 1));
        }
    }

    void Open(const std::vector<double>& starts)
    {
        // As lesson opening does: the old table's sentences are gone with it.
        m_engine.ForgetCurrentSentence();
        Lesson(starts);
        m_engine.LoadRecording("lesson.mp3", "Folder", "Lesson");
    }

    void Settings(int repeat, int span, bool autoNext, bool autoPlay = true)
    {
        m_engine.SetRepeatCount(repeat);
        m_engine.SetSpan(span);
        m_engine.SetAutoNext(autoNext);
        m_engine.SetAutoPlay(autoPlay);
    }

    void Advance(long long ms) { m_timers.Advance(ms, m_engine); }

    std::string Current() const
    {
        return m_engine.CurrentSentence() ? m_engine.CurrentSentence()->m_startText : "none";
    }

    CSentenceTable m_sentences;
    CFakeTimers m_timers;
    CFakePlayer m_player{m_timers.now};
    CFakePage m_page;
    CFakeNotes m_notes;
    CClickToReadEngine m_engine{m_sentences, m_player, m_page, m_notes, m_timers};
};
} // namespace

TEST_F(EngineTest, RepeatsWithTheShortestPauseThenFlowsIntoTheNextSentence)
{
    Settings(3, 0, true);
    Open({1, 3, 5});
    m_player.log.clear();
    m_engine.SetPlayPosition("1");
    Advance(6500); // three plays of two seconds each, then into the second sentence

    // Two seeks back to the start between plays; the third play flows on without a seek.
    const std::vector<std::string> expected = {"seek 0.95", "play 0.95", "pause 2.95",
                                               "seek 0.95", "play 0.95", "pause 2.95",
                                               "seek 0.95", "play 0.95"};
    ASSERT_GE(m_player.log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(m_player.log.begin(), m_player.log.begin() + 8), expected);
    EXPECT_EQ(Current(), "3");
    EXPECT_EQ(m_player.log.size(), expected.size()) << "the hand-over paused or seeked";
    EXPECT_EQ(m_page.underlined, "3");
}

TEST_F(EngineTest, OpeningTakesOverAPlayBegunAheadOfItsFirstSentence)
{
    Settings(2, 0, false);
    Lesson({1, 3, 6});
    const std::optional<CClickToReadEngine::OpeningPlay> opening = m_engine.FirstSentencePlay();
    ASSERT_TRUE(opening);
    EXPECT_DOUBLE_EQ(opening->start, 0.95);
    ASSERT_TRUE(opening->end);
    EXPECT_DOUBLE_EQ(*opening->end, 2.95);
    EXPECT_DOUBLE_EQ(opening->limit, 2.95);

    struct Case
    {
        double aheadAt;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        // The play begun ahead is the one opening would start: it goes on, halts at the
        // end, and counts as the first of the two plays.
        {0.95, {"pause 2.95", "seek 0.95", "play 0.95", "pause 2.95"}},
        // Any other play is stopped and the first sentence starts as always.
        {0.50, {"seek 0.95", "play 0.95", "pause 2.95", "seek 0.95", "play 0.95", "pause 2.95"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.aheadAt);
        m_player.aheadStart = c.aheadAt;
        m_player.log.clear();
        Open({1, 3, 6});
        EXPECT_EQ(m_player.pauseAt, 2.95);
        Advance(6000);
        EXPECT_EQ(m_player.log, c.log);
        EXPECT_EQ(Current(), "1");
    }
}

TEST_F(EngineTest, APlayBegunAheadThatHaltedBeforeTheLessonOpenedGoesOnAsItShould)
{
    struct Case
    {
        const char* name;
        int repeat;
        bool autoNext;
        double heldAt;
        std::vector<std::string> log;
        const char* current;
    };
    const Case cases[] = {
        // Held at the first sentence's end only for want of the lesson: it flows on.
        {"flowing on", 1, true, 2.95, {"play 2.95"}, "3"},
        // Halted at the end of its play: that play counts, and the second follows.
        {"at its end", 2, false, 2.95, {"pause 2.95", "seek 0.95", "play 0.95", "pause 2.95"}, "1"},
        // Paused by the learner: it stays paused on the first sentence.
        {"paused", 2, false, 1.5, {}, "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings(c.repeat, 0, c.autoNext);
        m_player.aheadStart = 0.95;
        m_player.aheadHeldAt = c.heldAt;
        m_player.log.clear();
        Open({1, 3, 6});
        Advance(2500);
        EXPECT_EQ(m_player.log, c.log);
        EXPECT_EQ(Current(), c.current);
    }
    // The pause key resumes the paused play where it stands, up to the sentence's end.
    m_engine.TogglePause();
    EXPECT_EQ(m_player.log, std::vector<std::string>{"play 1.50"});
    EXPECT_EQ(m_player.pauseAt, 2.95);
}

TEST_F(EngineTest, ThePauseKeyHaltsAPlayBegunBeforeAnyLessonOpened)
{
    m_engine.TogglePause();
    EXPECT_EQ(m_player.log, std::vector<std::string>{"pause 0.00"});
}

TEST_F(EngineTest, WhatOpeningSoundsFirstFollowsTheSettings)
{
    Lesson({1, 3, 6});
    // One play that flows on into the next sentence halts nowhere; only a play begun
    // before the lesson opened stops at the first sentence's end.
    Settings(1, 0, true);
    ASSERT_TRUE(m_engine.FirstSentencePlay());
    EXPECT_FALSE(m_engine.FirstSentencePlay()->end);
    EXPECT_DOUBLE_EQ(m_engine.FirstSentencePlay()->limit, 2.95);
    Settings(1, 500, true);
    EXPECT_TRUE(m_engine.FirstSentencePlay()->end);
    // Without playing by itself, opening sounds nothing.
    Settings(3, 0, true, false);
    EXPECT_FALSE(m_engine.FirstSentencePlay());
    Settings(3, 0, true);
    m_engine.SetFindMode(true);
    EXPECT_FALSE(m_engine.FirstSentencePlay());
}

TEST_F(EngineTest, PlaySequencesFollowTheSettings)
{
    const struct
    {
        const char* name;
        int repeat;
        int span;
        bool autoNext;
        long long runMs;
        std::vector<std::string> log;
        const char* current;
    } cases[] = {
        {"repeat 1, span 2000: one play, two seconds of silence, then the next",
         1,
         2000,
         true,
         4150,
         {"seek 0.95", "play 0.95", "pause 2.95", "seek 2.95", "play 2.95"},
         "3"},
        {"repeat 0 plays once like 1 and never flows on without a pause",
         0,
         0,
         true,
         2150,
         {"seek 0.95", "play 0.95", "pause 2.95", "seek 2.95", "play 2.95"},
         "3"},
        {"auto-next off: halts at the end of the last play",
         1,
         0,
         false,
         5000,
         {"seek 0.95", "play 0.95", "pause 2.95"},
         "1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_timers.now = 0;
        Settings(c.repeat, c.span, c.autoNext);
        Open({1, 3, 5});
        m_player.log.clear();
        m_engine.SetPlayPosition("1");
        Advance(c.runMs);
        EXPECT_EQ(m_player.log, c.log);
        EXPECT_EQ(Current(), c.current);
        m_engine.StopPlay();
    }
}

TEST_F(EngineTest, SettingsChangedWhileASentencePlaysApplyToThatSentence)
{
    // Three plays without a pause were set; a second into the first play the learner asks
    // for one play and a pause of two seconds.
    m_timers.now = 0;
    Settings(3, 0, true);
    Open({1, 3, 5});
    m_player.log.clear();
    m_engine.SetPlayPosition("1");
    Advance(1000);
    m_engine.SetRepeatCount(1);
    m_engine.SetSpan(2000);
    Advance(3150);
    EXPECT_EQ(m_player.log, (std::vector<std::string>{"seek 0.95", "play 0.95", "pause 2.95",
                                                      "seek 2.95", "play 2.95"}));
    EXPECT_EQ(Current(), "3");
}

TEST_F(EngineTest, TheLastSentencePlaysToTheEndThenTheFirstFollows)
{
    Settings(1, 500, true);
    m_player.duration = 8;
    Open({1, 3, 5});
    m_engine.SetPlayPosition("5");
    m_player.log.clear();
    Advance(3200); // 4.95 .. 8.00 s, then the pause
    EXPECT_EQ(m_player.log, (std::vector<std::string>{"pause 8.00"}));
    Advance(600);
    EXPECT_EQ(Current(), "1");
    EXPECT_EQ(m_player.log.back(), "play 0.95");
}

TEST_F(EngineTest, AnEndAdjustMovesTheEndAndTheNextStart)
{
    Settings(1, 0, false);
    Open({10, 14, 18});
    m_sentences.SetEndAdjust("10", "500");
    m_engine.SetPlayPosition("10");
    m_player.log.clear();
    Advance(4500);
    ASSERT_FALSE(m_player.log.empty());
    EXPECT_EQ(m_player.log.back(), "pause 14.45");
    m_engine.SetPlayPosition("14");
    EXPECT_EQ(m_player.log[m_player.log.size() - 2], "seek 14.45");
}

TEST_F(EngineTest, APreviewAfterAnEndAdjustPlaysOnceAndHalts)
{
    Settings(3, 0, true);
    Open({1, 3, 5});
    ASSERT_TRUE(m_sentences.SetEndAdjust("1", "-250"));
    m_engine.SetEndAdjustPreview();
    m_engine.SetPlayPosition("1");
    m_player.log.clear();
    Advance(5000);
    // The new end is 2.70 s; the 100 ms poll notices it at the next tick.
    EXPECT_EQ(m_player.log, (std::vector<std::string>{"pause 2.75"}));
    EXPECT_FALSE(m_timers.IsRunning(IEngineTimers::kPause));
    EXPECT_EQ(Current(), "1");
}

TEST_F(EngineTest, AClickDuringThePausePlaysTheClickedSentenceThenStartsItAgain)
{
    Settings(3, 1000, true);
    Open({1, 3, 5});
    m_engine.SetPlayPosition("1");
    Advance(2100); // first play over, pausing until 3.0 s
    m_player.log.clear();
    m_engine.SetPlayPosition("3");
    Advance(950); // the pending pause ends while sentence 3 plays
    EXPECT_EQ(m_player.log,
              (std::vector<std::string>{"seek 2.95", "play 2.95", "seek 2.95", "play 2.95"}));
    EXPECT_EQ(Current(), "3");
}

TEST_F(EngineTest, ReplayDuringTheLastPauseThenMovesOn)
{
    Settings(1, 1000, true);
    Open({1, 3, 5});
    m_engine.SetPlayPosition("1");
    Advance(2100); // the only play is over; the pause before moving on runs
    m_player.log.clear();
    m_engine.SetActive(true);
    m_engine.PlayCurrentSentence(); // the key ←
    EXPECT_EQ(m_player.log, (std::vector<std::string>{"seek 0.95", "play 0.95"}));
    EXPECT_EQ(Current(), "1");
    Advance(1000); // the pending pause ends: on to the next sentence
    EXPECT_EQ(Current(), "3");
}

TEST_F(EngineTest, ResumingAfterTheLastPlayEndsAgainAtOnce)
{
    Settings(1, 0, false);
    Open({1, 3, 5});
    m_engine.SetPlayPosition("1");
    Advance(3000);
    ASSERT_EQ(m_engine.PlayedCount(), 1);
    m_player.log.clear();
    m_engine.TogglePause(); // the key →
    Advance(100);
    EXPECT_EQ(m_player.log, (std::vector<std::string>{"play 2.95", "pause 3.05"}));
    EXPECT_EQ(m_engine.PlayedCount(), 2);
}

TEST_F(EngineTest, StopThenResumeContinuesToTheSentenceEnd)
{
    Settings(1, 0, false);
    Open({1, 3, 5});
    m_engine.SetPlayPosition("1");
    Advance(1000);
    m_engine.StopPlay();
    EXPECT_EQ(m_page.underlined, "");
    EXPECT_FALSE(m_timers.IsRunning(IEngineTimers::kPoll));
    m_player.log.clear();
    Advance(5000);
    m_engine.TogglePause();
    Advance(2000);
    EXPECT_EQ(m_player.log, (std::vector<std::string>{"play 1.95", "pause 2.95"}));
}

TEST_F(EngineTest, UpOnTheFirstGoesToTheLastAndDownOnTheLastToTheFirst)
{
    Settings(1, 0, false);
    Open({1, 3, 5});
    EXPECT_EQ(Current(), "1");
    m_engine.PreviousSentence();
    EXPECT_EQ(Current(), "5");
    m_engine.NextSentence();
    EXPECT_EQ(Current(), "1");
}

TEST_F(EngineTest, TheAnnotationGoesWithItsSentence)
{
    Settings(1, 0, false);
    Open({1, 3, 5});
    m_engine.SetPlayPosition("3");
    EXPECT_EQ(m_notes.shownNumber, 2);
    m_notes.editor = "a note on sentence two";
    m_engine.SetPlayPosition("5");
    EXPECT_EQ(m_notes.editor, "");
    m_engine.SetPlayPosition("3");
    EXPECT_EQ(m_notes.editor, "a note on sentence two");
}

TEST_F(EngineTest, WithoutAutoPlayTheFirstResumeOnlyArmsPlayback)
{
    Settings(3, 0, true, false);
    Open({1, 3, 5});
    EXPECT_EQ(Current(), "1");
    m_player.log.clear();
    // The key → toggles first and sets the active flag after.
    m_engine.TogglePause();
    m_engine.SetActive(true);
    EXPECT_TRUE(m_player.log.empty());
    m_engine.TogglePause();
    EXPECT_EQ(m_player.log, (std::vector<std::string>{"play 0.95"}));
}

// A page still showing an earlier lesson sends a start text the table does not hold.
TEST_F(EngineTest, AStartTextTheTableDoesNotHoldStopsPlaybackAndLeavesNoCurrentSentence)
{
    const struct
    {
        const char* name;
        long long runMs;
    } moments[] = {
        {"while a sentence plays", 1000},
        {"during the pause before moving on", 2100},
    };
    for (const auto& m : moments)
    {
        SCOPED_TRACE(m.name);
        Settings(1, 1000, true);
        Open({1, 3, 5});
        Advance(m.runMs);
        m_notes.editor = "typed for sentence one";
        m_engine.SetPlayPosition("99");
        EXPECT_EQ(Current(), "none");
        EXPECT_EQ(m_page.underlined, "");
        EXPECT_EQ(m_sentences.FindSentence("1")->m_annotation, "typed for sentence one");
        EXPECT_NE(m_player.PlayState(), IPlayer::kPlaying);
        EXPECT_FALSE(m_timers.IsRunning(IEngineTimers::kPoll));
        EXPECT_FALSE(m_timers.IsRunning(IEngineTimers::kPause));
        m_player.log.clear();
        Advance(10000);
        EXPECT_TRUE(m_player.log.empty()) << "a pending pause started a play";
        EXPECT_EQ(Current(), "none");

        m_engine.NextSentence();
        EXPECT_EQ(Current(), "1");
        m_engine.StopPlay();
    }
}

// Missing, unreadable or unloaded: the player's duration reads 0 and every position 0, so
// a play would end the moment it starts and auto-next would run through the lesson.
TEST_F(EngineTest, AMissingRecordingIsReadSentenceBySentenceAndNothingMovesOnByItself)
{
    const struct
    {
        const char* name;
        std::function<void()> act;
        const char* current;
        int shownNumber;
    } actions[] = {
        {"opening the lesson", [] {}, "0", 1},
        {"a click on a sentence", [&] { m_engine.SetPlayPosition("3"); }, "3", 2},
        {"the key down", [&] { m_engine.NextSentence(); }, "3", 2},
        {"the key up from the first", [&] { m_engine.PreviousSentence(); }, "5", 3},
        {"the key left", [&] { m_engine.PlayCurrentSentence(); }, "0", 1},
        {"a click beside the sentence, then the key right",
         [&]
         {
             m_engine.StopPlay();
             m_engine.TogglePause();
         },
         "0", 1},
        {"the key right after a start text the table does not hold",
         [&]
         {
             m_engine.SetPlayPosition("99");
             m_engine.TogglePause();
         },
         "0", 1},
    };
    for (const auto& a : actions)
    {
        SCOPED_TRACE(a.name);
        m_timers.now = 0;
        // Played, this lesson would go on by itself with no pause between plays.
        Settings(3, 0, true);
        m_player.recordingExists = false;
        Open({0, 3, 5});
        m_engine.SetActive(true);
        a.act();

        EXPECT_EQ(Current(), a.current);
        EXPECT_EQ(m_page.underlined, a.current);
        EXPECT_EQ(m_notes.shownNumber, a.shownNumber);
        EXPECT_FALSE(m_timers.IsRunning(IEngineTimers::kPoll));
        EXPECT_FALSE(m_timers.IsRunning(IEngineTimers::kPause));
        Advance(30 * 60 * 1000);
        EXPECT_EQ(Current(), a.current) << "moved on by itself";
        EXPECT_EQ(m_engine.PlayedCount(), 0);
        EXPECT_TRUE(std::none_of(m_player.log.begin(), m_player.log.end(),
                                 [](const std::string& call)
                                 { return call.rfind("play", 0) == 0; }));
        m_player.log.clear();
    }

    // The preview of a changed end cannot sound; it must not fall on a later play.
    m_engine.SetEndAdjustPreview();
    m_engine.SetPlayPosition("3");
    EXPECT_FALSE(m_engine.EndAdjustPreview());
}

// A recording that becomes unreadable under a play: the play never sounded to its end, so
// it neither counts nor moves on.
TEST_F(EngineTest, ARecordingLostDuringAPlayHaltsWithoutMovingOn)
{
    const struct
    {
        const char* name;
        int span;
        long long runMs;
    } moments[] = {
        {"while the sentence plays", 0, 1000},
        {"during the pause before moving on", 1000, 2500},
    };
    for (const auto& m : moments)
    {
        SCOPED_TRACE(m.name);
        m_player.recordingExists = true;
        Settings(1, m.span, true);
        Open({1, 3, 5});
        Advance(m.runMs);
        const int played = m_engine.PlayedCount();
        m_player.LoseRecording();
        Advance(60000);
        EXPECT_EQ(Current(), "1");
        EXPECT_EQ(m_engine.PlayedCount(), played);
        EXPECT_FALSE(m_timers.IsRunning(IEngineTimers::kPoll));
        EXPECT_FALSE(m_timers.IsRunning(IEngineTimers::kPause));
    }
}

// At the very start of a recording a player may stand at 0 until its first sound; only a
// player that has stopped means the end of a play when it reads 0.
TEST_F(EngineTest, AReadingOfZeroEndsAPlayOnlyWhenThePlayerHasStopped)
{
    m_player.startDelayMs = 250;
    Settings(1, 0, false);
    Open({0, 2, 4});
    Advance(2400);
    EXPECT_EQ(m_player.log, (std::vector<std::string>{"seek 0.00", "play 0.00", "pause 1.95"}));

    m_engine.SetPlayPosition("2");
    Advance(1000);
    ASSERT_EQ(m_engine.PlayedCount(), 0);
    m_player.Stop(); // by itself, as at the end of the recording
    Advance(100);
    EXPECT_EQ(m_engine.PlayedCount(), 1);
}
// The player halts by itself at the limit only when the play will end in a pause there; a
// play that flows on into the next sentence must keep playing.
TEST_F(EngineTest, APausePointIsSetOnlyForPlaysThatEndInAPause)
{
    const struct
    {
        const char* name;
        int repeat;
        int span;
        bool autoNext;
        bool preview;
        double pauseAt;
    } cases[] = {
        {"one play flowing on", 1, 0, true, false, -1},
        {"a preview halts", 1, 0, true, true, 2.95},
        {"a pause before the next", 1, 500, true, false, 2.95},
        {"repeat 0 never flows on", 0, 0, true, false, 2.95},
        {"auto-next off halts", 1, 0, false, false, 2.95},
        {"more plays due", 2, 0, true, false, 2.95},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings(c.repeat, c.span, c.autoNext, false);
        Open({1, 3, 5});
        m_player.pauseAt = 123;
        if (c.preview)
            m_engine.SetEndAdjustPreview();
        m_engine.SetPlayPosition("1");
        EXPECT_EQ(m_player.pauseAt, c.pauseAt == -1 ? 123 : c.pauseAt)
            << "a hand-over sets nothing and clears only what it set";
        m_engine.StopPlay();
    }
}

TEST_F(EngineTest, ThePausePointFollowsThePlaysOfASentenceAndTheHandOver)
{
    Settings(3, 0, true);
    Open({1, 3, 5});
    m_engine.SetPlayPosition("1");
    EXPECT_EQ(m_player.pauseAt, 2.95);
    Advance(2050); // the first play ended; the second runs
    EXPECT_EQ(m_player.pauseAt, 2.95);
    Advance(2000); // the third and last play flows on into the next sentence
    EXPECT_EQ(m_player.pauseAt, -1);
    Advance(2000); // handed over: the next sentence's first play ends in a pause
    EXPECT_EQ(Current(), "3");
    EXPECT_EQ(m_player.pauseAt, 4.95);
    // A click elsewhere moves it with the sentence; an adjusted end moves it too.
    m_sentences.SetEndAdjust("5", "300");
    m_engine.SetPlayPosition("5");
    EXPECT_EQ(m_player.pauseAt, 6000 - 0.05 + 0.3);
}

TEST_F(EngineTest, ThePausePointIsClearedWhenPlaybackMovesPastIt)
{
    // A preview halts; the next click plays a sentence that flows on.
    Settings(1, 0, true);
    Open({1, 3, 5});
    m_engine.SetEndAdjustPreview();
    m_engine.SetPlayPosition("1");
    EXPECT_EQ(m_player.pauseAt, 2.95);
    Advance(2100);
    m_engine.SetPlayPosition("3");
    EXPECT_EQ(m_player.pauseAt, -1);

    // Resuming past the limit after the last play: the poll ends the play again at once.
    Settings(1, 0, false);
    m_engine.SetPlayPosition("1");
    Advance(2100);
    EXPECT_EQ(m_player.pauseAt, 2.95);
    m_engine.TogglePause();
    EXPECT_EQ(m_player.pauseAt, -1);
    Advance(100);
    EXPECT_EQ(m_engine.PlayedCount(), 2);

    // Stopped in the middle, resuming goes on to the limit and halts there.
    m_engine.SetPlayPosition("3");
    Advance(1000);
    m_engine.StopPlay();
    m_player.ClearPauseAt();
    m_engine.TogglePause();
    EXPECT_EQ(m_player.pauseAt, 4.95);

    // A setting that makes the play flow on takes the pause point away.
    m_engine.SetAutoNext(true);
    EXPECT_EQ(m_player.pauseAt, -1);
}

TEST_F(EngineTest, TellsWhetherItPlaysAndWhichPassOnceEachChange)
{
    using State = PlaybackStatus::State;
    std::vector<std::string> told;
    m_engine.FollowStatus([&](const PlaybackStatus& status)
                          { told.push_back(PlaybackStatusText(status)); });
    EXPECT_EQ(told, std::vector<std::string>{""});

    // Two passes with a second's pause between them; the pause shows the pass just heard.
    Settings(2, 1000, false);
    Open({1, 3, 6});
    EXPECT_EQ(m_engine.Status().state, State::Playing);
    Advance(2500);
    EXPECT_EQ(m_engine.Status().pass, 1);
    Advance(1000);
    EXPECT_EQ(m_engine.Status().pass, 2);
    m_engine.TogglePause();
    m_engine.TogglePause();
    Advance(3000);
    EXPECT_EQ(m_engine.Status().state, State::Paused);
    // A click starts the count again.
    m_engine.SetPlayPosition("3");
    const std::vector<std::string> expected = {
        "",
        "正在播放  第 1/2 遍",
        "正在播放  第 2/2 遍",
        "已暂停  第 2/2 遍",
        "正在播放  第 2/2 遍",
        "已暂停  第 2/2 遍",
        "正在播放  第 1/2 遍",
    };
    EXPECT_EQ(told, expected);

    // The count of passes follows the setting; nothing plays without a recording.
    m_engine.SetRepeatCount(3);
    EXPECT_EQ(told.back(), "正在播放  第 1/3 遍");
    m_player.recordingExists = false;
    Open({1, 3, 6});
    EXPECT_EQ(told.back(), "");
    EXPECT_EQ(m_engine.Status().state, State::None);

    // A listener that stops following hears nothing more.
    int heardByLeaver = 0;
    const auto leaver = m_engine.FollowStatus([&](const PlaybackStatus&) { ++heardByLeaver; });
    m_engine.StopFollowingStatus(leaver);
    m_player.recordingExists = true;
    Open({1, 3, 6});
    EXPECT_EQ(heardByLeaver, 1);
    EXPECT_EQ(told.back(), "正在播放  第 1/3 遍");
}

TEST_F(EngineTest, TellsItsListenersWhatItDoesWithEachSentence)
{
    using Kind = EngineEvent::Kind;
    std::vector<std::string> told;
    m_engine.Events().Add(
        [&](const EngineEvent& event)
        {
            std::string text = event.startText + "#" + std::to_string(event.number) + " ";
            switch (event.kind)
            {
            case Kind::SentenceStarted:
                text += event.movedOnItsOwn ? "moved on to" : "started";
                break;
            case Kind::PassStarted:
                text += "pass " + std::to_string(event.pass) + " started";
                break;
            case Kind::PassEnded:
                text += "pass " + std::to_string(event.pass) + " ended";
                break;
            case Kind::PauseStarted:
                text += "pause " + std::to_string(event.pauseMs);
                break;
            case Kind::SentenceLeft:
                text += "left";
                break;
            }
            told.push_back(text);
        });
    // A listener that leaves at its first event hears that one only; the others go on.
    int heardByLeaver = 0;
    CListenerList<EngineEvent>::Id leaver = 0;
    leaver = m_engine.Events().Add(
        [&](const EngineEvent&)
        {
            ++heardByLeaver;
            m_engine.Events().Remove(leaver);
        });

    // Three passes, then on into the next sentence's first pass by itself: with half a
    // second between them, or flowing on without a pause after the last.
    const struct
    {
        int span;
        long long runMs;
        std::vector<std::string> passes;
    } cases[] = {
        {500,
         8500,
         {"1#1 pass 1 started", "1#1 pass 1 ended", "1#1 pause 500", "1#1 pass 2 started",
          "1#1 pass 2 ended", "1#1 pause 500", "1#1 pass 3 started", "1#1 pass 3 ended",
          "1#1 pause 500"}},
        {0,
         7000,
         {"1#1 pass 1 started", "1#1 pass 1 ended", "1#1 pause 0", "1#1 pass 2 started",
          "1#1 pass 2 ended", "1#1 pause 0", "1#1 pass 3 started", "1#1 pass 3 ended"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.span);
        told.clear();
        Settings(3, c.span, true);
        Open({1, 3, 5});
        Advance(c.runMs);
        // Halted and resumed by the learner, the pass goes on.
        m_engine.TogglePause();
        m_engine.TogglePause();
        // A click elsewhere in the middle of a pass.
        m_engine.SetPlayPosition("5");
        // The lesson closes: its sentences are gone before the engine forgets the current.
        m_sentences.ClearSentences();
        m_engine.ForgetCurrentSentence();

        std::vector<std::string> expected = {"1#1 started"};
        expected.insert(expected.end(), c.passes.begin(), c.passes.end());
        expected.insert(expected.end(),
                        {"1#1 left", "3#2 moved on to", "3#2 pass 1 started", "3#2 left",
                         "5#3 started", "5#3 pass 1 started", "5#3 left"});
        EXPECT_EQ(told, expected);
    }
    EXPECT_EQ(heardByLeaver, 1);
}

namespace
{
/// A pass or a pause as the engine told it, with the fake clock's time.
struct Told
{
    EngineEvent::Kind kind;
    int pass;
    double rate;
    int pauseMs;
    long long atMs;
};

class EngineSpeedTest : public EngineTest
{
protected:
    EngineSpeedTest()
    {
        m_engine.Events().Add(
            [this](const EngineEvent& event)
            {
                if (event.kind != EngineEvent::Kind::SentenceStarted &&
                    event.kind != EngineEvent::Kind::SentenceLeft)
                    told.push_back(
                        {event.kind, event.pass, event.rate, event.pauseMs, m_timers.now});
            });
    }

    /// Runs the fake clock in small steps until `done`, for a minute at most.
    void AdvanceUntil(const std::function<bool()>& done)
    {
        for (int step = 0; step < 1200 && !done(); ++step)
            Advance(50);
    }

    std::vector<Told> Of(EngineEvent::Kind kind) const
    {
        std::vector<Told> found;
        for (const Told& t : told)
            if (t.kind == kind)
                found.push_back(t);
        return found;
    }

    std::vector<Told> told;
};
} // namespace

TEST_F(EngineSpeedTest, EachPassPlaysAtItsSpeedOfTheListAndTheLastSpeedGoesOn)
{
    struct Case
    {
        const char* name;
        std::vector<double> speeds;
        double slider;
        std::vector<double> passRates;
    };
    const Case cases[] = {
        {"no list, standard slider", {}, 1.0, {1, 1, 1, 1}},
        {"no list, slider at 1.5", {}, 1.5, {1.5, 1.5, 1.5, 1.5}},
        {"one speed", {0.75}, 1.5, {0.75, 0.75, 0.75, 0.75}},
        {"more passes than speeds", {0.75, 1, 1.25}, 1.0, {0.75, 1, 1.25, 1.25}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings(4, 500, false);
        m_engine.SetPassSpeeds({});
        m_engine.SetSliderRate(1.0);
        Open({1, 3, 5});
        m_engine.StopPlay();
        m_engine.SetSliderRate(c.slider);
        m_engine.SetPassSpeeds(c.speeds);
        told.clear();
        m_engine.SetPlayPosition("1");
        Advance(20000);

        const std::vector<Told> started = Of(EngineEvent::Kind::PassStarted);
        const std::vector<Told> ended = Of(EngineEvent::Kind::PassEnded);
        ASSERT_EQ(started.size(), c.passRates.size());
        ASSERT_EQ(ended.size(), c.passRates.size());
        for (std::size_t k = 0; k < c.passRates.size(); ++k)
        {
            EXPECT_EQ(started[k].pass, static_cast<int>(k + 1));
            EXPECT_DOUBLE_EQ(started[k].rate, c.passRates[k]) << "pass " << k + 1;
            EXPECT_DOUBLE_EQ(ended[k].rate, c.passRates[k]) << "pass " << k + 1;
            // Two seconds of the recording take 2 / speed seconds to sound; the poll
            // notices the end within one period.
            const long long took = ended[k].atMs - started[k].atMs;
            const double sounds = 2000 / c.passRates[k];
            EXPECT_GE(took, sounds) << "pass " << k + 1;
            EXPECT_LT(took, sounds + CClickToReadEngine::kPollIntervalMs) << "pass " << k + 1;
        }
        // The fixed pause holds at every speed.
        for (const Told& pause : Of(EngineEvent::Kind::PauseStarted))
            EXPECT_EQ(pause.pauseMs, 500);
        EXPECT_DOUBLE_EQ(m_engine.Status().rate, c.passRates.back());
    }
}

TEST_F(EngineSpeedTest, AChangedListAndTheSliderHoldForThePassUnderWayThenTheListAgain)
{
    Settings(5, 500, false);
    m_engine.SetPassSpeeds({0.75, 1, 1.25});
    Open({1, 3, 5});
    m_engine.StopPlay();
    told.clear();
    m_player.rates.clear();
    m_engine.SetPlayPosition("1");
    Advance(1000); // pass 1 at 0.75, under way
    EXPECT_DOUBLE_EQ(m_engine.Status().rate, 0.75);

    // A new list holds at once: the rest of pass 1 at its first speed.
    m_engine.SetPassSpeeds({1.5, 2});
    EXPECT_DOUBLE_EQ(m_player.Position(), 0.95 + 0.75);
    EXPECT_DOUBLE_EQ(m_engine.Status().rate, 1.5);
    // The slider moved within pass 2 holds for the rest of it.
    AdvanceUntil([&] { return Of(EngineEvent::Kind::PassStarted).size() == 2; });
    Advance(100);
    m_engine.SetSliderRate(0.5);
    // The slider moved between passes holds for the next one.
    AdvanceUntil([&] { return Of(EngineEvent::Kind::PassEnded).size() == 2; });
    m_engine.SetSliderRate(1.75);
    // An emptied list gives the slider's speed at once.
    AdvanceUntil([&] { return Of(EngineEvent::Kind::PassStarted).size() == 4; });
    Advance(100);
    m_engine.SetPassSpeeds({});
    AdvanceUntil([&] { return Of(EngineEvent::Kind::PassEnded).size() == 5; });

    const std::vector<Told> started = Of(EngineEvent::Kind::PassStarted);
    const std::vector<Told> ended = Of(EngineEvent::Kind::PassEnded);
    ASSERT_EQ(ended.size(), 5u);
    const double startRates[] = {0.75, 2, 1.75, 2, 1.75};
    const double endRates[] = {1.5, 0.5, 1.75, 1.75, 1.75};
    for (std::size_t k = 0; k < 5; ++k)
    {
        EXPECT_DOUBLE_EQ(started[k].rate, startRates[k]) << "pass " << k + 1;
        EXPECT_DOUBLE_EQ(ended[k].rate, endRates[k]) << "pass " << k + 1;
    }
    // The player was told each change once (0.75 it had from the list at the start).
    EXPECT_EQ(m_player.rates, (std::vector<double>{1.5, 2, 0.5, 1.75, 2, 1.75}));
}

TEST_F(EngineSpeedTest, ThePauseFollowsHowLongThePassSounded)
{
    struct Case
    {
        const char* name;
        double factor;
        std::vector<double> speeds;
        const char* sentence;
        std::vector<int> pausesMs;
    };
    const Case cases[] = {
        // Two seconds of the recording: at 1 and at 0.5 (four seconds sounding).
        {"factor 1.5", 1.5, {1, 0.5}, "1", {3000, 6000}},
        {"factor 1.0 at 1.25", 1.0, {1.25}, "1", {1600, 1600}},
        // The last sentence ends with the recording (20 s): 15.05 s of it.
        {"last sentence", 1.0, {}, "5", {15050, 15050}},
        {"no factor: the fixed pause", 0, {0.75, 1.25}, "1", {700, 700}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings(2, 700, true);
        m_engine.SetPauseFactor(c.factor);
        m_engine.SetPassSpeeds(c.speeds);
        Open({1, 3, 5});
        m_engine.StopPlay();
        told.clear();
        m_engine.SetPlayPosition(c.sentence);
        Advance(70000);

        const std::vector<Told> pauses = Of(EngineEvent::Kind::PauseStarted);
        ASSERT_GE(pauses.size(), c.pausesMs.size());
        for (std::size_t k = 0; k < c.pausesMs.size(); ++k)
            EXPECT_EQ(pauses[k].pauseMs, c.pausesMs[k]) << "pause " << k + 1;
        // The second pass starts when the first pause is over, and the next sentence
        // when the second is.
        const std::vector<Told> started = Of(EngineEvent::Kind::PassStarted);
        ASSERT_GE(started.size(), 3u);
        EXPECT_EQ(started[1].atMs - pauses[0].atMs, c.pausesMs[0]);
        EXPECT_EQ(started[2].atMs - pauses[1].atMs, c.pausesMs[1]);
    }
}

TEST_F(EngineSpeedTest, ALastPassFlowsIntoTheNextSentenceOnlyAtTheSpeedThatOneStartsAt)
{
    struct Case
    {
        const char* name;
        std::vector<double> speeds;
        double factor;
        bool seamless;
    };
    const Case cases[] = {
        {"one speed", {1.25}, 0, true},
        {"slower first pass", {1, 1.5}, 0, false},
        {"a pause factor", {}, 1.0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings(2, 0, true);
        m_engine.SetPauseFactor(c.factor);
        m_engine.SetPassSpeeds(c.speeds);
        Open({1, 3, 5});
        m_engine.StopPlay();
        told.clear();
        m_engine.SetPlayPosition("1");
        AdvanceUntil([&] { return Of(EngineEvent::Kind::PassStarted).size() == 2; });
        m_player.log.clear();
        AdvanceUntil([&] { return Current() == "3"; });
        EXPECT_EQ(Current(), "3");
        // Flowing on, the player is neither paused nor sent back; else the last pass
        // halts at its limit, where the pause point stands.
        if (c.seamless)
        {
            EXPECT_EQ(m_player.log, std::vector<std::string>{});
        }
        else
        {
            ASSERT_GE(m_player.log.size(), 2u);
            EXPECT_EQ(m_player.log[1], "seek 2.95");
        }
    }
    // A play begun before any lesson is open sounds at the recording's own speed: a list
    // that starts at another speed begins nothing ahead.
    m_engine.SetPauseFactor(0);
    m_engine.SetPassSpeeds({0.75});
    EXPECT_FALSE(m_engine.FirstSentencePlay());
    m_engine.SetPassSpeeds({1, 0.75});
    EXPECT_TRUE(m_engine.FirstSentencePlay());
}
