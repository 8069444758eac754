// The bridge while the event loop keeps running during a wait for the page: work posted
// around shutdown.
#include "PageFixture.h"

#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
/// A one-shot timer that runs `work` after `ms` milliseconds.
class COneShot : public wxTimer
{
public:
    COneShot(int ms, std::function<void()> work) : m_work(std::move(work)) { StartOnce(ms); }
    void Notify() override { m_work(); }

private:
    std::function<void()> m_work;
};

// Busy for `ms` milliseconds in the page, so that the host waits that long for an answer.
std::string BusyFor(int ms)
{
    return "var end = Date.now() + " + std::to_string(ms) + "; while (Date.now() < end) {}";
}
} // namespace

TEST_F(PageFixture, NothingPostedRunsAfterShutdown)
{
    Eval("window.slow = function () { " + BusyFor(200) + " return 'slow'; }; 0");
    std::vector<std::string> ran;
    COneShot tick(50, [&] { m_bridge->Post([&] { ran.push_back("posted during a call"); }); });

    EXPECT_EQ(Call("slow"), "slow");
    m_bridge->Shutdown();
    m_bridge->Post([&] { ran.push_back("posted after shutdown"); });
    PumpFor(50);
    EXPECT_EQ(ran, std::vector<std::string>{});
    EXPECT_EQ(Call("slow"), "");
}
