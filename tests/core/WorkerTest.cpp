// The worker helper: results come back on the GUI thread, never to an owner that has gone,
// and neither cancelling nor closing waits on work that does not stop.
#include "CWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
/// The GUI thread as the test's own thread: work arrives in a queue the test runs.
class CTestGuiThread final : public IGuiThread
{
public:
    void Run(std::function<void()> work) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_work.push_back(std::move(work));
        }
        m_arrived.notify_all();
    }

    /// Waits for `count` pieces of work to have arrived; false after a long while.
    bool WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return m_work.size() >= count; });
    }

    std::size_t Waiting()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_work.size();
    }

    /// Runs what has arrived, on the calling thread.
    void RunAll()
    {
        for (;;)
        {
            std::function<void()> work;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_work.empty())
                    return;
                work = std::move(m_work.front());
                m_work.pop_front();
            }
            work();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_work;
};

/// A flag one thread raises and another waits for.
class CSignal
{
public:
    void Raise()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_raised = true;
        }
        m_changed.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_raised; });
    }
    bool IsRaised()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_raised;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};
} // namespace

TEST(Worker, ReportsAndTheResultArriveOnTheGuiThreadInOrderThroughTheQueue)
{
    auto gui = std::make_shared<CTestGuiThread>();
    std::vector<std::function<void()>> queued;
    CWorker worker(gui, [&](std::function<void()> work) { queued.push_back(std::move(work)); });
    const std::thread::id guiThread = std::this_thread::get_id();
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    worker.Run(
        [&seen, &threads](const CWorker::Context& context)
        {
            for (int step = 1; step <= 2; ++step)
                context.Report(
                    [&seen, &threads, step]
                    {
                        seen.push_back("step " + std::to_string(step));
                        threads.push_back(std::this_thread::get_id());
                    });
            return std::string("result");
        },
        [&](std::string result)
        {
            seen.push_back(result);
            threads.push_back(std::this_thread::get_id());
        });
    EXPECT_TRUE(worker.IsRunning());
    ASSERT_TRUE(gui->WaitFor(3));
    gui->RunAll();
    // On the GUI thread, the queue still holds everything back.
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(worker.IsRunning());
    for (auto& work : queued)
        work();
    EXPECT_EQ(seen, (std::vector<std::string>{"step 1", "step 2", "result"}));
    EXPECT_EQ(threads, std::vector<std::thread::id>(3, guiThread));
    EXPECT_FALSE(worker.IsRunning());
}

TEST(Worker, FinishWaitsForTheResultAndHandsItOverOnce)
{
    auto gui = std::make_shared<CTestGuiThread>();
    CWorker worker(gui);
    int handed = 0;
    worker.Run([](const CWorker::Context&) { return 7; }, [&](int result) { handed += result; });
    EXPECT_TRUE(worker.Finish());
    EXPECT_EQ(handed, 7);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_FALSE(worker.Finish());
    // The delivery that was on its way finds the result handed over.
    ASSERT_TRUE(gui->WaitFor(1));
    gui->RunAll();
    EXPECT_EQ(handed, 7);
}

TEST(Worker, AResultIsDroppedWhenItsOwnerWentBeforeItArrived)
{
    // The owner goes while the result is on its way to the GUI thread, or while it waits
    // in the queue there.
    for (bool inQueue : {false, true})
    {
        SCOPED_TRACE(inQueue ? "in the queue" : "on the way");
        auto gui = std::make_shared<CTestGuiThread>();
        std::vector<std::function<void()>> queued;
        bool handed = false;
        bool reported = false;
        {
            // Handed-over results reach the owner through `this` pointers like these.
            auto owner = std::make_unique<CWorker>(gui, [&queued](std::function<void()> work)
                                                   { queued.push_back(std::move(work)); });
            owner->Run(
                [&reported](const CWorker::Context& context)
                {
                    context.Report([&reported] { reported = true; });
                    return 1;
                },
                [&handed](int) { handed = true; });
            ASSERT_TRUE(gui->WaitFor(2));
            if (inQueue)
            {
                gui->RunAll();
                ASSERT_EQ(queued.size(), 2u);
            }
        }
        gui->RunAll();
        for (auto& work : queued)
            work();
        EXPECT_FALSE(reported);
        EXPECT_FALSE(handed);
    }
}

TEST(Worker, CancelStopsWorkThatPollsAndDropsItsResult)
{
    auto gui = std::make_shared<CTestGuiThread>();
    // Waits as long as the work takes to notice.
    CWorker worker(gui, {}, std::chrono::hours(1));
    CSignal started;
    bool stoppedItself = false;
    bool handed = false;
    worker.Run(
        [&](const CWorker::Context& context)
        {
            started.Raise();
            while (!context.StopRequested())
                std::this_thread::yield();
            stoppedItself = true;
            return 0;
        },
        [&](int) { handed = true; });
    ASSERT_TRUE(started.Wait());
    worker.Cancel();
    // The work was waited for: it has ended.
    EXPECT_TRUE(stoppedItself);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(gui->Waiting(), 0u);
    EXPECT_FALSE(handed);

    // The worker runs the next work as before.
    worker.Run([](const CWorker::Context&) { return 1; }, [&](int) { handed = true; });
    EXPECT_TRUE(worker.Finish());
    EXPECT_TRUE(handed);
}

TEST(Worker, ClosingWithWorkThatNeverPollsReturnsWhileTheWorkIsStuck)
{
    auto gui = std::make_shared<CTestGuiThread>();
    // What the stuck work shares outlives the test's scope, as a detached thread may.
    struct Stuck
    {
        CSignal entered;
        CSignal released;
        CSignal ended;
    };
    auto stuck = std::make_shared<Stuck>();
    bool handed = false;
    {
        CWorker worker(gui, {}, std::chrono::milliseconds(0));
        worker.Run(
            [stuck](const CWorker::Context&)
            {
                stuck->entered.Raise();
                stuck->released.Wait();
                stuck->ended.Raise();
                return 0;
            },
            [&handed](int) { handed = true; });
        ASSERT_TRUE(stuck->entered.Wait());
    }
    // Closed while the work is still held.
    EXPECT_FALSE(stuck->ended.IsRaised());
    stuck->released.Raise();
    ASSERT_TRUE(stuck->ended.Wait());
    gui->RunAll();
    EXPECT_FALSE(handed);
}
