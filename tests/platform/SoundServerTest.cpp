// Recording and playing takes through a real PulseAudio server the test starts: a take
// holds what the input gave, a take plays to its end, and a missing server, a missing input
// device or a server that goes away mid-take each give one clear message.
#include "CPulseRecorder.h"
#include "CPulseTakePlayer.h"
#include "CWxGuiThread.h"
#include "PulseServer.h"
#include "SoundMatch.h"
#include "WxTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = PulseServer::kRate;
/// A frame of the recorder's stream: 20 ms.
constexpr long kFrame = kRate / 50;

std::shared_ptr<IGuiThread> Gui()
{
    return std::make_shared<CWxGuiThread>();
}

/// Points clients at a server that is not there, for the life of the object.
class NoServer
{
public:
    NoServer() { ::setenv("PULSE_SERVER", "unix:/nonexistent/vocarell/native", 1); }
    ~NoServer() { ::unsetenv("PULSE_SERVER"); }
};
} // namespace

TEST(SoundServer, ATakeHoldsTheAudioTheInputGave)
{
    PulseServer server;
    ASSERT_TRUE(server.Running()) << server.Error();
    CPulseRecorder recorder(Gui());
    EXPECT_EQ(recorder.SampleRate(), kRate);
    std::string error;
    ASSERT_TRUE(recorder.Start(error)) << error;
    EXPECT_TRUE(recorder.IsRecording());
    const std::vector<float> fed = TestNoise(kRate / 2);
    ASSERT_TRUE(server.Feed(fed));
    // The samples arrive while the take goes on, for the level meter.
    ASSERT_TRUE(PumpUntil([&] { return recorder.Samples(0).size() >= fed.size(); }, 5000));
    const std::size_t sofar = recorder.Samples(0).size();
    EXPECT_EQ(recorder.Samples(100).size(), sofar - 100);
    const std::vector<float> take = recorder.Stop();
    EXPECT_FALSE(recorder.IsRecording());
    ASSERT_GE(take.size(), fed.size());
    const SoundMatch match = FindSound(take, fed, 0, static_cast<long>(take.size() - fed.size()));
    EXPECT_LE(match.offset, kFrame);
    EXPECT_GT(match.correlation, 0.999);
    EXPECT_TRUE(recorder.Failure().empty());

    // A second take starts empty.
    ASSERT_TRUE(recorder.Start(error)) << error;
    EXPECT_TRUE(recorder.Samples(0).empty());
    recorder.Stop();
}

TEST(SoundServer, ATakePlaysToItsEndAndAStoppedOneNeverEnds)
{
    PulseServer server;
    ASSERT_TRUE(server.Running()) << server.Error();
    CPulseTakePlayer player(Gui());
    std::string error;
    int endedFirst = 0, endedSecond = 0;
    ASSERT_TRUE(player.Play(
        TestNoise(kRate * 2), kRate, [&] { ++endedFirst; }, error))
        << error;
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    // A take shorter than the server's buffer sounds too.
    ASSERT_TRUE(player.Play(
        TestNoise(kRate / 100), kRate, [&] { ++endedSecond; }, error))
        << error;
    ASSERT_TRUE(PumpUntil([&] { return endedSecond == 1; }, 5000));
    EXPECT_FALSE(player.IsPlaying());
    // At the output's rate the take goes out sample for sample.
    const std::vector<float> take = TestNoise(PulseServer::kOutputRate / 4, 0.5f);
    ASSERT_TRUE(player.Play(
        take, PulseServer::kOutputRate, [&] { ++endedSecond; }, error))
        << error;
    ASSERT_TRUE(PumpUntil([&] { return endedSecond == 2; }, 5000));
    EXPECT_EQ(endedFirst, 0);
    // The take went out to the speakers as it was (the listening end of the output may
    // read it a moment after the server has played it).
    const std::vector<float> start(take.begin(), take.begin() + PulseServer::kOutputRate / 50);
    double likeness = 0;
    PumpUntil(
        [&]
        {
            const std::vector<float> heard = server.Heard();
            if (heard.size() >= start.size())
                likeness =
                    FindSound(heard, start, 0, static_cast<long>(heard.size() - start.size()))
                        .correlation;
            return likeness > 0.999;
        },
        2000);
    EXPECT_GT(likeness, 0.999);
}

TEST(SoundServer, NoServerSaysSoAndAServerThatComesLaterIsUsed)
{
    std::string error;
    CPulseRecorder recorder(Gui());
    CPulseTakePlayer player(Gui());
    {
        NoServer none;
        EXPECT_FALSE(recorder.Start(error));
        EXPECT_EQ(error, "无法连接声音服务");
        EXPECT_FALSE(recorder.IsRecording());
        EXPECT_TRUE(recorder.Stop().empty());
        error.clear();
        EXPECT_FALSE(player.Play(
            TestNoise(100), kRate, [] {}, error));
        EXPECT_EQ(error, "无法连接声音服务");
        EXPECT_FALSE(player.IsPlaying());
    }
    PulseServer server;
    ASSERT_TRUE(server.Running()) << server.Error();
    EXPECT_TRUE(recorder.Start(error)) << error;
    recorder.Stop();
    bool ended = false;
    EXPECT_TRUE(player.Play(
        TestNoise(100), kRate, [&] { ended = true; }, error))
        << error;
    EXPECT_TRUE(PumpUntil([&] { return ended; }, 5000));
}

TEST(SoundServer, AServerWithoutAnInputDeviceSaysSo)
{
    PulseServer server(false);
    ASSERT_TRUE(server.Running()) << server.Error();
    CPulseRecorder recorder(Gui());
    std::string error;
    EXPECT_FALSE(recorder.Start(error));
    EXPECT_EQ(error, "没有可用的录音设备");
    EXPECT_FALSE(recorder.IsRecording());
}

TEST(SoundServer, AServerThatGoesAwayEndsTheTakeWithWhatItHas)
{
    auto server = std::make_unique<PulseServer>();
    ASSERT_TRUE(server->Running()) << server->Error();
    CPulseRecorder recorder(Gui());
    CPulseTakePlayer player(Gui());
    std::string error;
    ASSERT_TRUE(recorder.Start(error)) << error;
    bool ended = false;
    ASSERT_TRUE(player.Play(
        TestNoise(kRate * 10), kRate, [&] { ended = true; }, error))
        << error;
    const std::vector<float> fed = TestNoise(kRate / 4);
    ASSERT_TRUE(server->Feed(fed));
    ASSERT_TRUE(PumpUntil([&] { return recorder.Samples(0).size() >= fed.size(); }, 5000));
    server->Kill();
    ASSERT_TRUE(PumpUntil([&] { return !recorder.IsRecording() && ended; }, 5000));
    EXPECT_FALSE(recorder.Failure().empty());
    EXPECT_GE(recorder.Stop().size(), fed.size());
    EXPECT_FALSE(player.IsPlaying());

    // The next take, with the server back, connects anew.
    server.reset();
    server = std::make_unique<PulseServer>();
    ASSERT_TRUE(server->Running()) << server->Error();
    EXPECT_TRUE(recorder.Start(error)) << error;
    EXPECT_TRUE(recorder.Failure().empty());
    recorder.Stop();
}
