// The worker helper with wx's way to the GUI thread: its result arrives through the event
// loop on the thread that runs it, and not at all once its owner has gone.
#include "CWorker.h"
#include "CWxGuiThread.h"
#include "WxTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
/// wx's way to the GUI thread, telling the test when work has been queued on it.
class CWatchedGuiThread final : public IGuiThread
{
public:
    void Run(std::function<void()> work) override
    {
        m_wx.Run(std::move(work));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_queued;
        }
        m_changed.notify_all();
    }

    bool WaitForQueued(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return m_queued >= count; });
    }

private:
    CWxGuiThread m_wx;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_queued = 0;
};
} // namespace

TEST(WxGuiThread, AWorkersResultArrivesOnTheGuiThreadUnlessItsOwnerWent)
{
    const std::thread::id guiThread = std::this_thread::get_id();
    std::thread::id workThread;
    std::thread::id resultThread;
    {
        CWorker worker(std::make_shared<CWxGuiThread>());
        worker.Run([&](const CWorker::Context&) { return workThread = std::this_thread::get_id(); },
                   [&](std::thread::id) { resultThread = std::this_thread::get_id(); });
        ASSERT_TRUE(PumpUntil([&] { return !worker.IsRunning(); }));
    }
    EXPECT_NE(workThread, guiThread);
    EXPECT_EQ(resultThread, guiThread);

    // The owner goes while the result waits in wx's event queue.
    auto gui = std::make_shared<CWatchedGuiThread>();
    bool handed = false;
    {
        CWorker gone(gui);
        gone.Run([](const CWorker::Context&) { return 1; }, [&](int) { handed = true; });
        ASSERT_TRUE(gui->WaitForQueued(1));
    }
    // Everything queued so far runs.
    bool after = false;
    CWxGuiThread().Run([&] { after = true; });
    ASSERT_TRUE(PumpUntil([&] { return after; }));
    EXPECT_FALSE(handed);
}
