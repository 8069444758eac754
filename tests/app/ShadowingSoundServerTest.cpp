// Shadowing through the desktop's real sound server: a PulseAudio server of the test's own
// whose input is fed with the lesson's own first sentence, the program's real recorder,
// encoder, take store and comparison; and the program with no server at all.
#include "CClickToReadEngine.h"
#include "CFFmpegDecoder.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "COpenLesson.h"
#include "CSettingsModel.h"
#include "CShadowing.h"
#include "CTakeStore.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "PulseServer.h"
#include "SoundMatch.h"
#include "WxTest.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = PulseServer::kRate;

class ShadowingSoundServerTest : public FrameFixture
{
protected:
    void OpenCourse()
    {
        m_course = MakeLessonFolder(MakeTempDir("vocarell-takes"), "Course", {"One"}, true);
        StartProgram();
        m_frame->Library().AddLessonFolder(m_course, "", "");
        Open("One");
        Eval("document.getElementById('Run0n5').click(); 0");
        ASSERT_TRUE(PumpUntil([&] { return m_frame->View()->Engine().CurrentSentence(); }));
        m_frame->View()->Engine().StopPlay();
    }

    std::string StatusText() const
    {
        return m_frame->GetStatusBar()->GetStatusText(0).utf8_string();
    }

    /// The samples of the lesson's recording from `start` to `end` seconds.
    std::vector<float> Decode(const std::string& path, double start, double end)
    {
        std::vector<float> samples;
        std::string error;
        std::atomic<bool> cancel{false};
        CFFmpegDecoder decoder;
        EXPECT_TRUE(decoder.DecodeRange(
            path, kRate, start, end,
            [&](const float* chunk, std::size_t count)
            { samples.insert(samples.end(), chunk, chunk + count); },
            cancel, error))
            << error;
        return samples;
    }

    std::string m_course;
};
} // namespace

TEST_F(ShadowingSoundServerTest, ATakeOfTheLearnersVoiceIsKeptAsRecordedAndComparedWithItsSentence)
{
    PulseServer server;
    ASSERT_TRUE(server.Running()) << server.Error();
    OpenCourse();
    CShadowing& shadowing = m_frame->Shadowing();

    // The learner says the first sentence just as the recording does.
    const std::vector<float> said = Decode(m_course + "/One.mp3", 0.5, 2.5);
    ASSERT_TRUE(m_frame->Commands().Execute(ID_RECORD_TAKE));
    ASSERT_TRUE(PumpUntil([&] { return shadowing.IsRecording(); }));
    ASSERT_TRUE(server.Feed(said));
    ASSERT_TRUE(
        PumpUntil([&] { return shadowing.RecordedSeconds() * kRate >= said.size(); }, 8000));
    ASSERT_TRUE(m_frame->Commands().Execute(ID_RECORD_TAKE));
    ASSERT_TRUE(PumpUntil([&] { return !shadowing.IsRecording(); }));

    // Kept beside the lesson: the file holds what was said.
    ASSERT_TRUE(PumpUntil([&] { return !shadowing.IsBusy(); }, 10000));
    const std::vector<std::string> takes = CTakeStore::TakesOf(m_course + "/One.mp3", "0.5");
    ASSERT_EQ(takes.size(), 1u);
    const std::vector<float> kept = Decode(takes[0], 0, 60);
    ASSERT_GE(kept.size(), said.size());
    const SoundMatch match =
        FindSound(kept, said, 0,
                  static_cast<long>(std::min<std::size_t>(kept.size() - said.size(), kRate / 2)));
    EXPECT_GT(match.correlation, 0.9);

    // Compared under its sentence: the same speech follows the original closely.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Eval("String(document.querySelectorAll('.shadowing-comparison').length)") == "1";
        }));
    const std::string scores = Eval("document.querySelector('.shadowing-scores').textContent");
    EXPECT_NE(scores.find("节奏"), std::string::npos) << scores;
    EXPECT_NE(scores.find("语调"), std::string::npos) << scores;
    // Each score of the same speech is high.
    EXPECT_EQ(Eval("String(document.querySelector('.shadowing-scores').textContent"
                   ".match(/\\d+(?=%)/g).every(function (n) { return Number(n) >= 80; }))"),
              "true")
        << scores;
    EXPECT_EQ(StatusText(), "就绪");
}

TEST_F(ShadowingSoundServerTest, ShadowingModeRecordsTheLearnerInThePauseUntilTheirSpeechEnds)
{
    constexpr int kPauseMs = 6000;
    PulseServer server;
    ASSERT_TRUE(server.Running()) << server.Error();
    OpenCourse();
    CShadowing& shadowing = m_frame->Shadowing();
    CClickToReadEngine& engine = m_frame->View()->Engine();
    m_frame->Settings().Change([](CUserSettings& s) { s.span = kPauseMs; });
    int pauses = 0;
    int passes = 0;
    engine.Events().Add(
        [&](const EngineEvent& event)
        {
            pauses += event.kind == EngineEvent::Kind::PauseStarted;
            passes += event.kind == EngineEvent::Kind::PassStarted;
        });
    std::vector<std::string> takes;
    shadowing.Takes().Add([&](const std::string& start) { takes.push_back(start); });

    ASSERT_TRUE(m_frame->Commands().Execute(ID_SHADOWING));
    Eval("document.getElementById('Run0n5').click(); 0");
    // The take starts by itself in the pause after the first pass.
    ASSERT_TRUE(PumpUntil([&] { return pauses == 1; }, 8000));
    ASSERT_TRUE(PumpUntil([&] { return shadowing.IsRecording(); }));
    // The learner says the sentence, then is silent.
    std::vector<float> said = Decode(m_course + "/One.mp3", 0.5, 2.5);
    said.resize(said.size() + kRate, 0.0f);
    ASSERT_TRUE(server.Feed(said));
    // The take ends with the speech, well before the pause does; the pause goes on.
    ASSERT_TRUE(PumpUntil([&] { return !shadowing.IsRecording(); }, kPauseMs));
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(takes, (std::vector<std::string>{"0.5"}));
    ASSERT_TRUE(PumpUntil([&] { return !shadowing.IsBusy(); }, 10000));
    EXPECT_EQ(CTakeStore::TakesOf(m_course + "/One.mp3", "0.5").size(), 1u);
    ASSERT_TRUE(m_frame->Commands().Execute(ID_SHADOWING));
    engine.StopPlay();
}

TEST_F(ShadowingSoundServerTest, WithoutASoundServerTheStatusBarSaysSoAndTheLessonGoesOn)
{
    ::setenv("PULSE_SERVER", "unix:/nonexistent/vocarell/native", 1);
    OpenCourse();
    const std::string before = Eval("document.getElementById('Run').innerHTML");
    ASSERT_TRUE(m_frame->Commands().Execute(ID_RECORD_TAKE));
    EXPECT_TRUE(PumpUntil([&] { return StatusText() == "无法连接声音服务"; }, 8000))
        << StatusText();
    EXPECT_FALSE(m_frame->Shadowing().IsRecording());
    // The lesson plays on as before, its page untouched.
    Eval("document.getElementById('Run2n5').click(); 0");
    EXPECT_TRUE(PumpUntil(
        [&]
        { return m_frame->View()->Engine().Status().state == PlaybackStatus::State::Playing; }));
    EXPECT_EQ(m_frame->View()->Engine().CurrentSentence()->m_startText, "2.5");
    m_frame->View()->Engine().StopPlay();
    PumpFor(50);
    EXPECT_EQ(Eval("document.getElementById('Run').innerHTML"), before);
    ::unsetenv("PULSE_SERVER");
}
