// The decoder that "自动校准句尾" analyses recordings with, on real FFmpeg: a recording gives
// the samples of its length, one that stops giving data never holds a cancelled decoding
// up, and a failure says what went wrong.
#include "CFFmpegDecoder.h"
#include "CFFmpegLibrary.h"
#include "WxTest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>

namespace
{
constexpr int kRate = 16000;

/// A two-second tone as a WAV file in `dir`.
std::string MakeRecording(const std::string& dir)
{
    const std::string path = dir + "/tone.wav";
    const std::string command =
        "ffmpeg -loglevel error -f lavfi -i sine=f=440:d=2:sample_rate=8000 "
        "-ac 1 '" +
        path + "'";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

struct Decoded
{
    bool ok = false;
    std::string error;
    std::size_t samples = 0;
};

Decoded Decode(CFFmpegDecoder& decoder, const std::string& path, const std::atomic<bool>& cancel)
{
    Decoded decoded;
    decoded.ok = decoder.Decode(
        path, kRate, [&](const float*, std::size_t count) { decoded.samples += count; }, {}, cancel,
        decoded.error);
    return decoded;
}

/// Whether the decoding in `running` ends within a while; if it does not, `unblock` is
/// run so that the thread can end before the test does.
bool EndsInAWhile(std::future<Decoded>& running, const std::function<void()>& unblock)
{
    if (running.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return true;
    unblock();
    running.wait();
    return false;
}
} // namespace

TEST(FFmpegDecoder, ARecordingGivesTheSamplesOfItsLength)
{
    const std::string path = MakeRecording(MakeTempDir("vocarell-decode"));
    ASSERT_FALSE(path.empty());
    CFFmpegDecoder decoder;
    std::atomic<bool> cancel{false};
    const Decoded decoded = Decode(decoder, path, cancel);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_NEAR(static_cast<double>(decoded.samples), 2.0 * kRate, 0.01 * kRate);
}

TEST(FFmpegDecoder, ARecordingThatGivesNoDataNeverHoldsUpTheDecoding)
{
    const std::string dir = MakeTempDir("vocarell-fifo");
    const std::string recording = MakeRecording(dir);
    ASSERT_FALSE(recording.empty());
    std::ifstream in(recording, std::ios::binary);
    const std::string start(std::istreambuf_iterator<char>(in), {});
    CFFmpegDecoder decoder;

    // A FIFO no program writes to: there is nothing to wait for.
    const std::string silent = dir + "/silent.wav";
    ASSERT_EQ(mkfifo(silent.c_str(), 0600), 0);
    std::atomic<bool> cancel{false};
    std::future<Decoded> running =
        std::async(std::launch::async, [&] { return Decode(decoder, silent, cancel); });
    ASSERT_TRUE(
        EndsInAWhile(running, [&] { ::close(::open(silent.c_str(), O_WRONLY | O_NONBLOCK)); }));
    Decoded decoded = running.get();
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.error.rfind("无法打开录音（", 0), 0u) << decoded.error;

    // A FIFO whose writer stalls after the start of the recording: the decoding waits for
    // more until it is cancelled.
    const std::string stalled = dir + "/stalled.wav";
    ASSERT_EQ(mkfifo(stalled.c_str(), 0600), 0);
    const int writer = ::open(stalled.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::size_t given = 8000;
    ASSERT_EQ(::write(writer, start.data(), given), static_cast<ssize_t>(given));
    running = std::async(std::launch::async, [&] { return Decode(decoder, stalled, cancel); });
    // The decoding has taken all there is once the FIFO is empty.
    int waiting = 1;
    for (int i = 0; i < 1000 && waiting > 0; ++i)
    {
        ASSERT_EQ(::ioctl(writer, FIONREAD, &waiting), 0);
        if (waiting > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(waiting, 0);
    cancel = true;
    ASSERT_TRUE(EndsInAWhile(running, [&] { ::close(writer); }));
    decoded = running.get();
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.error, "已取消");
    ::close(writer);
}

TEST(FFmpegDecoder, ADecoderThatCannotBeSetUpSaysWhy)
{
    const std::string path = MakeRecording(MakeTempDir("vocarell-nomemory"));
    ASSERT_FALSE(path.empty());
    ASSERT_NE(CFFmpegLibrary::Get(), nullptr);
    // The allocation FFmpeg gives up on when memory runs out.
    CFFmpegLibrary failing = *CFFmpegLibrary::Get();
    failing.avcodec_alloc_context3 = [](const AVCodec*) -> AVCodecContext* { return nullptr; };
    CFFmpegDecoder decoder(&failing);
    std::atomic<bool> cancel{false};
    const Decoded decoded = Decode(decoder, path, cancel);
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.error, "无法解码录音（内存不足）");
}
