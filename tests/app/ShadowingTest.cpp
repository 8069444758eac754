// Shadowing through the real frame, page, player and files, with the sound server's
// recorder, take player and encoder scripted: the key records and stops, shadowing mode
// records in the pause after a pass and stops at the end of speech or of the pause, a
// recorder that cannot start is told once and nothing else stops, and a take is kept,
// counted, played and compared under its sentence.
#include "CClickToReadEngine.h"
#include "CFFmpegDecoder.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "COpenLesson.h"
#include "CPracticeTracker.h"
#include "CShadowing.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "IAudioEncoder.h"
#include "IRecorder.h"
#include "ITakePlayer.h"
#include "PracticeRecordFile.h"
#include "WxTest.h"

#include <wx/uiaction.h>
#include <wx/webview.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kRate = 16000;
/// What the recorder hands over at each poll of the level meter: 40 ms.
constexpr std::size_t kChunk = kRate * 40 / 1000;

/// What the scripted sound parts did, shared with the test.
struct SoundLog
{
    int recordersMade = 0;
    int starts = 0;
    int stops = 0;
    Clock::time_point stoppedAt;
    /// Start fails with this when set.
    std::string startError;
    /// The chunk of the given poll of a take: speech while it returns true.
    std::function<bool(std::size_t poll)> speaking = [](std::size_t) { return true; };
    std::vector<std::vector<float>> takesRecorded;
    std::vector<std::vector<float>> played;
    std::vector<std::string> encoded;
    /// When each stretch of the lesson's recording was asked for.
    std::vector<Clock::time_point> rangesDecoded;
};

/// The real decoder, noting when a stretch of a recording is asked for.
class CNotingDecoder final : public CFFmpegDecoder
{
public:
    explicit CNotingDecoder(std::shared_ptr<SoundLog> log) : m_log(std::move(log)) {}

    bool DecodeRange(const std::string& path, int sampleRate, double startSeconds,
                     double endSeconds, const Sink& sink, const std::atomic<bool>& cancel,
                     std::string& error) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_log->rangesDecoded.push_back(Clock::now());
        }
        return CFFmpegDecoder::DecodeRange(path, sampleRate, startSeconds, endSeconds, sink, cancel,
                                           error);
    }

private:
    static inline std::mutex m_mutex;
    std::shared_ptr<SoundLog> m_log;
};

class CScriptedRecorder final : public IRecorder
{
public:
    explicit CScriptedRecorder(std::shared_ptr<SoundLog> log) : m_log(std::move(log)) {}
    int SampleRate() const override { return kRate; }
    bool Start(std::string& error) override
    {
        if (!m_log->startError.empty())
        {
            error = m_log->startError;
            return false;
        }
        ++m_log->starts;
        m_recording = true;
        m_polls = 0;
        m_samples.clear();
        return true;
    }
    bool IsRecording() const override { return m_recording; }
    std::vector<float> Samples(std::size_t from) const override
    {
        if (m_recording)
        {
            const bool speech = m_log->speaking(m_polls++);
            for (std::size_t i = 0; i < kChunk; ++i)
                m_samples.push_back(speech ? float(0.3 * std::sin(2 * M_PI * 200 *
                                                                  double(m_samples.size()) / kRate))
                                           : 0.0f);
        }
        return from < m_samples.size()
                   ? std::vector<float>(m_samples.begin() + std::ptrdiff_t(from), m_samples.end())
                   : std::vector<float>();
    }
    std::vector<float> Stop() override
    {
        if (!m_recording)
            return {};
        m_recording = false;
        ++m_log->stops;
        m_log->stoppedAt = Clock::now();
        m_log->takesRecorded.push_back(m_samples);
        return std::move(m_samples);
    }

private:
    std::shared_ptr<SoundLog> m_log;
    bool m_recording = false;
    mutable std::size_t m_polls = 0;
    mutable std::vector<float> m_samples;
};

class CScriptedTakePlayer final : public ITakePlayer
{
public:
    explicit CScriptedTakePlayer(std::shared_ptr<SoundLog> log) : m_log(std::move(log)) {}
    bool Play(const std::vector<float>& samples, int, std::function<void()>, std::string&) override
    {
        m_log->played.push_back(samples);
        return true;
    }
    void Stop() override {}
    bool IsPlaying() const override { return false; }

private:
    std::shared_ptr<SoundLog> m_log;
};

/// Writes a small file in place of the compressed take.
class CScriptedEncoder final : public IAudioEncoder
{
public:
    explicit CScriptedEncoder(std::shared_ptr<SoundLog> log) : m_log(std::move(log)) {}
    bool Encode(const std::vector<float>& samples, int, const std::string& path,
                std::string&) override
    {
        std::ofstream(path, std::ios::binary) << "take of " << samples.size();
        m_log->encoded.push_back(path);
        return true;
    }

private:
    std::shared_ptr<SoundLog> m_log;
};

class ShadowingTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_course = MakeLessonFolder(MakeTempDir("vocarell-shadowing"), "Course", {"One"}, true);
        StartProgram();
        m_frame->Library().AddLessonFolder(m_course, "", "");
        Open("One");
        m_frame->Shadowing().UseSound(ShadowingSound{
            [log = m_log]
            {
                ++log->recordersMade;
                return std::make_unique<CScriptedRecorder>(log);
            },
            [log = m_log] { return std::make_unique<CScriptedTakePlayer>(log); },
            [log = m_log] { return std::make_unique<CScriptedEncoder>(log); },
            [log = m_log] { return std::make_unique<CNotingDecoder>(log); }, LessonTakeFiles()});
        m_frame->Shadowing().Takes().Add([this](const std::string& start)
                                         { m_takes.push_back(start); });
        m_frame->View()->Engine().Events().Add(
            [this](const EngineEvent& event)
            {
                m_events.push_back(event);
                m_eventTimes.push_back(Clock::now());
            });
    }

    void Press(int key)
    {
        m_frame->View()->WebView()->SetFocus();
        PumpFor(30);
        wxUIActionSimulator simulator;
        simulator.KeyDown(key);
        simulator.KeyUp(key);
        PumpFor(60);
    }

    void ClickFirstSentence()
    {
        Eval("document.getElementById('Run0n5').click(); 0");
        ASSERT_TRUE(PumpUntil([&] { return m_frame->View()->Engine().CurrentSentence(); }));
    }

    int Count(EngineEvent::Kind kind) const
    {
        int n = 0;
        for (const EngineEvent& event : m_events)
            n += event.kind == kind;
        return n;
    }

    /// When the `n`-th (from 1) event of `kind` came.
    Clock::time_point TimeOf(EngineEvent::Kind kind, int n) const
    {
        for (std::size_t i = 0; i < m_events.size(); ++i)
            if (m_events[i].kind == kind && --n == 0)
                return m_eventTimes[i];
        return {};
    }

    std::string StatusText() const
    {
        return m_frame->GetStatusBar()->GetStatusText(0).utf8_string();
    }

    static long Ms(Clock::duration duration)
    {
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
    }

    std::string m_course;
    std::shared_ptr<SoundLog> m_log = std::make_shared<SoundLog>();
    std::vector<std::string> m_takes;
    std::vector<EngineEvent> m_events;
    std::vector<Clock::time_point> m_eventTimes;
};
} // namespace

TEST_F(ShadowingTest, WithShadowingOffAndNoKeyNothingRecordsAndThePageIsAsBefore)
{
    m_frame->Settings().Change([](CUserSettings& s) { s.span = 500; });
    ClickFirstSentence();
    ASSERT_TRUE(PumpUntil([&] { return Count(EngineEvent::Kind::PauseStarted) >= 1; }));
    PumpFor(200);
    EXPECT_EQ(m_log->recordersMade, 0);
    EXPECT_EQ(Eval("String(document.querySelectorAll('[class*=shadowing]').length)"), "0");
    EXPECT_FALSE(m_frame->Commands().IsChecked(ID_SHADOWING));
    EXPECT_FALSE(m_frame->Commands().IsChecked(ID_RECORD_TAKE));
}

TEST_F(ShadowingTest, TheKeyRecordsAndStopsAndTheTakeIsKeptCountedPlayedAndCompared)
{
    ClickFirstSentence();
    Press(WXK_F9);
    ASSERT_TRUE(m_frame->Shadowing().IsRecording());
    EXPECT_TRUE(m_frame->Commands().IsChecked(ID_RECORD_TAKE));
    // The engine halts while the learner records by hand; the meter shows in the status bar.
    EXPECT_EQ(m_frame->View()->Engine().Status().state, PlaybackStatus::State::Paused);
    ASSERT_TRUE(PumpUntil([&] { return StatusText().find("█") != std::string::npos; }));
    EXPECT_EQ(StatusText().rfind("正在录音", 0), 0u) << StatusText();
    PumpFor(400);
    Press(WXK_F9);
    ASSERT_FALSE(m_frame->Shadowing().IsRecording());
    // The original was decoded while the learner spoke, once.
    ASSERT_EQ(m_log->rangesDecoded.size(), 1u);
    EXPECT_LT(m_log->rangesDecoded[0], m_log->stoppedAt);
    ASSERT_EQ(m_log->takesRecorded.size(), 1u);
    EXPECT_EQ(m_takes, (std::vector<std::string>{"0.5"}));
    EXPECT_EQ(StatusText(), "就绪");

    // The take sounds at once, from memory, as it was recorded.
    const auto stopped = Clock::now();
    Press(WXK_F6);
    ASSERT_EQ(m_log->played.size(), 1u);
    EXPECT_LT(Ms(Clock::now() - stopped), 1000);
    EXPECT_EQ(m_log->played[0], m_log->takesRecorded[0]);

    // It is kept beside the lesson, counted in the practice record, and compared under
    // its sentence with the two scores.
    ASSERT_TRUE(PumpUntil([&] { return !m_log->encoded.empty(); }));
    EXPECT_EQ(std::filesystem::path(m_log->encoded[0]).parent_path(),
              std::filesystem::path(m_course + "/One.takes"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Eval("String(document.querySelectorAll('.shadowing-comparison').length)") == "1";
        }));
    EXPECT_EQ(Eval("String(Array.prototype.indexOf.call(document.querySelectorAll('#Run > li'),"
                   " document.querySelector('.shadowing-comparison').parentNode))"),
              "0");
    const std::string scores = Eval("document.querySelector('.shadowing-scores').textContent");
    EXPECT_NE(scores.find("节奏"), std::string::npos) << scores;
    EXPECT_NE(scores.find("语调"), std::string::npos) << scores;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            const PracticeRecordRead read =
                ReadPracticeRecordFile(PracticeRecordPath(m_course, "One"));
            const SentencePractice* first = read.record.Find("0.5");
            return first && first->takes == 1 &&
                   first->takeFiles == std::vector<std::string>{
                                           std::filesystem::path(m_log->encoded[0]).filename()};
        },
        5000));

    // The original, then the take: the sentence sounds through the lesson's player first.
    const auto asked = Clock::now();
    Press(WXK_F7);
    ASSERT_TRUE(PumpUntil([&] { return m_log->played.size() == 2; }, 8000));
    EXPECT_GT(Ms(Clock::now() - asked), 1500); // the first sentence is two seconds long
    EXPECT_EQ(m_log->played[1], m_log->takesRecorded[0]);

    // Deleting the lesson's takes asks first, then empties the folder and the record.
    SetMessageAnswer(wxYES);
    ASSERT_TRUE(m_frame->Commands().Execute(ID_DELETE_LESSON_TAKES));
    EXPECT_FALSE(std::filesystem::exists(m_course + "/One.takes"));
    EXPECT_EQ(Eval("String(document.querySelectorAll('.shadowing-comparison').length)"), "0");
    m_frame->Practice().Store();
    const PracticeRecordRead cleared = ReadPracticeRecordFile(PracticeRecordPath(m_course, "One"));
    EXPECT_EQ(cleared.record.Find("0.5")->takes, 0);
    EXPECT_TRUE(cleared.record.Find("0.5")->takeFiles.empty());
    Press(WXK_F6);
    EXPECT_EQ(m_log->played.size(), 2u);
    EXPECT_EQ(StatusText(), "这一句还没有录音。");
}

TEST_F(ShadowingTest, ShadowingModeRecordsInThePauseAndStopsAtTheEndOfSpeechOrOfThePause)
{
    constexpr int kPauseMs = 3000;
    m_frame->Settings().Change([](CUserSettings& s) { s.span = kPauseMs; });
    // The learner speaks for 400 ms and is silent after.
    m_log->speaking = [](std::size_t poll) { return poll < 10; };
    ASSERT_TRUE(m_frame->Commands().Execute(ID_SHADOWING));
    EXPECT_TRUE(m_frame->Commands().IsChecked(ID_SHADOWING));
    ClickFirstSentence();
    ASSERT_TRUE(PumpUntil([&] { return m_log->stops == 1; }, 8000));
    EXPECT_EQ(m_log->starts, 1);
    const long afterPause = Ms(m_log->stoppedAt - TimeOf(EngineEvent::Kind::PauseStarted, 1));
    // Speech 400 ms, then about 500 ms of quiet.
    EXPECT_GT(afterPause, 800);
    EXPECT_LT(afterPause, 1600);
    EXPECT_EQ(m_takes, (std::vector<std::string>{"0.5"}));
    // The engine goes on as usual: the next pass after the whole pause.
    ASSERT_TRUE(PumpUntil([&] { return Count(EngineEvent::Kind::PassStarted) >= 2; }, 8000));
    EXPECT_GT(
        Ms(TimeOf(EngineEvent::Kind::PassStarted, 2) - TimeOf(EngineEvent::Kind::PauseStarted, 1)),
        kPauseMs - 200);

    // A learner who speaks on is stopped when the pause ends.
    m_log->speaking = [](std::size_t) { return true; };
    ASSERT_TRUE(PumpUntil([&] { return m_log->stops == 2; }, 10000));
    const long second = Ms(m_log->stoppedAt - TimeOf(EngineEvent::Kind::PauseStarted, 2));
    EXPECT_GT(second, kPauseMs - 200);
    EXPECT_LT(second, kPauseMs + 600);

    // Turned off, no take starts any more.
    ASSERT_TRUE(m_frame->Commands().Execute(ID_SHADOWING));
    const int starts = m_log->starts;
    const int pauses = Count(EngineEvent::Kind::PauseStarted);
    ASSERT_TRUE(PumpUntil([&] { return Count(EngineEvent::Kind::PauseStarted) > pauses; }, 10000));
    PumpFor(100);
    EXPECT_EQ(m_log->starts, starts);
}

TEST_F(ShadowingTest, WithoutAPauseAfterEachPassTurningShadowingOnSaysWhatItNeeds)
{
    ASSERT_TRUE(m_frame->Commands().Execute(ID_SHADOWING));
    EXPECT_EQ(StatusText(), "跟读在每遍之后的间隔里录音：请在“设置”中设置间隔时间或间隔按句长。");
    ASSERT_TRUE(m_frame->Commands().Execute(ID_SHADOWING));
    m_frame->Settings().Change([](CUserSettings& s) { s.pauseFactorTenths = 15; });
    m_frame->SetStatusText("x");
    ASSERT_TRUE(m_frame->Commands().Execute(ID_SHADOWING));
    EXPECT_EQ(StatusText(), "x");
}

TEST_F(ShadowingTest, ARecorderThatCannotStartIsToldOnceAndTheLessonGoesOn)
{
    m_log->startError = "没有可用的声音服务";
    m_frame->Settings().Change([](CUserSettings& s) { s.span = 300; });
    ASSERT_TRUE(m_frame->Commands().Execute(ID_SHADOWING));
    ClickFirstSentence();
    ASSERT_TRUE(PumpUntil([&] { return StatusText() == "没有可用的声音服务"; }, 8000));
    m_frame->SetStatusText("x");
    // The passes go on, and the message is not told again at each pause.
    ASSERT_TRUE(PumpUntil([&] { return Count(EngineEvent::Kind::PassEnded) >= 3; }, 15000));
    EXPECT_EQ(StatusText(), "x");
    EXPECT_FALSE(m_frame->Shadowing().IsRecording());

    // Turned off and on, it is told again once; a press of the key tells it each time.
    ASSERT_TRUE(m_frame->Commands().Execute(ID_SHADOWING));
    ASSERT_TRUE(m_frame->Commands().Execute(ID_SHADOWING));
    const int pauses = Count(EngineEvent::Kind::PauseStarted);
    ASSERT_TRUE(PumpUntil([&] { return Count(EngineEvent::Kind::PauseStarted) > pauses; }, 10000));
    PumpFor(50);
    EXPECT_EQ(StatusText(), "没有可用的声音服务");
    m_frame->SetStatusText("x");
    ASSERT_TRUE(m_frame->Commands().Execute(ID_RECORD_TAKE));
    EXPECT_EQ(StatusText(), "没有可用的声音服务");
    EXPECT_EQ(m_log->starts, 0);
    EXPECT_TRUE(m_takes.empty());
}
