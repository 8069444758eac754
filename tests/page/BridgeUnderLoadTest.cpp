// The bridge while the event loop keeps running during a wait for the page: answers that
// come too late and work posted around shutdown.
#include "PageFixture.h"

#include <wx/log.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
/// Collects the program's log lines while it lives.
class CLogCapture : public wxLog
{
public:
    CLogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CLogCapture() override { wxLog::SetActiveTarget(m_previous); }

    bool Has(const std::string& part) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line)
                           { return line.find(part) != std::string::npos; });
    }

    std::vector<std::string> lines;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override
    {
        lines.push_back(text.utf8_string());
    }

private:
    wxLog* m_previous;
};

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

TEST_F(PageFixture, AnAnswerThatComesAfterItsCallTimedOutIsDropped)
{
    Eval("window.late = function () { window.external.StopPlay('late'); " + BusyFor(400) +
         " return 'late'; };"
         "window.echo = function (a) { return a; }; 0");
    CLogCapture log;
    m_bridge->SetTimeoutMs(100);
    EXPECT_EQ(Call("late"), "");
    m_bridge->SetTimeoutMs(10000);

    // The page is still busy with the first function; its answer arrives while the next
    // call waits, and that call must get its own.
    EXPECT_EQ(Call("echo", "next"), "next");
    EXPECT_TRUE(log.Has("late did not answer"));
    EXPECT_TRUE(log.Has("late came after its call had timed out"));
    EXPECT_TRUE(m_host.CallsTo("StopPlay").empty());
}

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
