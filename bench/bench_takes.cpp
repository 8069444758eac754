// take_playback_ms: from the end of a take (the recorder's Stop()) to its first samples
// sounding (the playback stream's started callback, when the server's output takes them),
// through a real PulseAudio server the benchmark starts: its input fed with known samples,
// its output a pipe at 48 kHz played at the pace of the system's clock, as a sound card is.
#include "BenchFigures.h"
#include "CPulseRecorder.h"
#include "CPulseTakePlayer.h"
#include "PulseServer.h"
#include "SoundMatch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

/// The benchmark's main thread as the GUI thread: queued work runs when it asks.
class CQueuedThread : public IGuiThread
{
public:
    void Run(std::function<void()> work) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_work.push_back(std::move(work));
        m_ready.notify_one();
    }

    /// Runs queued work until `done` is true or `timeout` has passed.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (!done())
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_ready.wait_until(lock, deadline, [this] { return !m_work.empty(); }) && !done())
                return false;
            while (!m_work.empty())
            {
                auto work = std::move(m_work.front());
                m_work.pop_front();
                lock.unlock();
                work();
                lock.lock();
            }
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_work;
};
} // namespace

int main()
{
    PulseServer server;
    if (!server.Running())
    {
        std::fprintf(stderr, "bench_takes: %s\n", server.Error().c_str());
        return 1;
    }
    auto gui = std::make_shared<CQueuedThread>();
    CPulseRecorder recorder(gui);
    CPulseTakePlayer player(gui);
    std::atomic<bool> started{false};
    Clock::time_point startedAt;
    player.OnStarted(
        [&]
        {
            startedAt = Clock::now();
            started = true;
        });
    const std::vector<float> fed = TestNoise(PulseServer::kRate);
    std::vector<double> times;
    for (int run = 0; run < 9; ++run)
    {
        std::string error;
        if (!recorder.Start(error) || !server.Feed(fed))
        {
            std::fprintf(stderr, "bench_takes: %s\n", error.c_str());
            return 1;
        }
        while (recorder.Samples(0).size() < fed.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        started = false;
        bool ended = false;
        const Clock::time_point stop = Clock::now();
        const std::vector<float> take = recorder.Stop();
        if (!player.Play(
                take, recorder.SampleRate(), [&] { ended = true; }, error))
        {
            std::fprintf(stderr, "bench_takes: %s\n", error.c_str());
            return 1;
        }
        if (!gui->RunUntil([&] { return started.load(); }, std::chrono::seconds(5)))
        {
            std::fprintf(stderr, "bench_takes: the take never started\n");
            return 1;
        }
        times.push_back(Milliseconds(startedAt - stop));

        player.Stop();
    }
    std::printf("take_playback_ms: %.1f ms\n", Median(times));
    return 0;
}
