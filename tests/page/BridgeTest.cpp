/*
 * Drives a loaded page and its host in both directions. Call and Eval run script in the page and
 * give back a string, while the page's window.external calls are recorded in m_host.calls and
 * passed to onCall, where a test can act in the middle of a call. The tests fix the order of the
 * two: external calls made during a host call are performed inside it, but posted messages and
 * work given to Post wait until it has returned.
 */
#include "PageFixture.h"

#include <wx/timer.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Methods(const std::vector<ExternalCall>& calls)
{
    std::vector<std::string> names;
    for (const ExternalCall& call : calls)
        names.push_back(call.method);
    return names;
}
} // namespace

class BridgeBeforeLoad : public PageFixture
{
protected:
    // Replaces the fixture's own SetUp without calling it, so the test body starts before the load
    // handler has run. Messages are cleared first because the test counts them.
    void SetUp() override
    {
        ClearMessages();
        OpenPage(false);
    }
};

TEST_F(BridgeBeforeLoad, RefusesCallsUntilTheLoadHandlerHasRun)
{
    EXPECT_EQ(Call("__testEval", "1"), "");
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].text, "网页加载未完成，请稍等");
    EXPECT_EQ(ShownMessages()[0].caption, "Vocarell");

    ASSERT_TRUE(PumpUntil([this] { return m_bridge->IsPageLoaded(); }));
    EXPECT_EQ(Call("__testEval", "1 + 1"), "2");
    EXPECT_EQ(ShownMessages().size(), 1u);
}

TEST_F(PageFixture, LoadHandlerCallsOpenCreateXMLConfigOnce)
{
    const auto calls = m_host.CallsTo("OpenCreateXMLConfig");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, std::vector<std::string>{""});
}

TEST_F(PageFixture, AnythingButAStringResultGivesEmpty)
{
    // The closing 0 makes the script evaluate to a plain number and not to the last function
    // assigned.
    Eval("window.giveNumber = function () { return 3; };"
         "window.giveObject = function () { return { a: 1 }; };"
         "window.giveNothing = function () {};"
         "window.fail = function () { throw new Error('broken'); };"
         "window.echo = function (a, b) { return a + '|' + b; }; 0");
    for (const char* name : {"giveNumber", "giveObject", "giveNothing", "fail", "noSuchFunction"})
        EXPECT_EQ(Call(name, "x", "y"), "") << name;
    EXPECT_EQ(Call("echo", "x", "y"), "x|y");
    // Quotes, backslashes, line breaks and a closing script tag would end or alter a script they
    // were pasted into unescaped, so they must survive the trip both ways.
    EXPECT_EQ(Call("echo", "引号\"和\\反斜杠\n", "</script>"), "引号\"和\\反斜杠\n|</script>");
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(PageFixture, ArgumentsArriveAsStrings)
{
    Eval("window.register = function () { window.external.CreateRun(1.5, 2, 0, 3, 1); }; 0");
    Call("register");
    const auto calls = m_host.CallsTo("CreateRun");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"1.5", "2", "0", "3", "1"}));
}

TEST_F(PageFixture, GetAppDirAnswersTheProgramDirectory)
{
    // The page uses the answer within the same expression, so the call has to return its value
    // directly, with the trailing slash included.
    EXPECT_EQ(Eval("window.external.GetAppDir('none') + '示例'"), "/opt/Tools/示例");
}

TEST_F(PageFixture, AWrongNumberOfArgumentsFailsInThePage)
{
    // StopPlay takes one argument. Without it the call throws in the page, so 'reached' is not
    // returned and the host hears nothing.
    Eval("window.badCall = function () { window.external.StopPlay(); return 'reached'; }; 0");
    EXPECT_EQ(Call("badCall"), "");
    EXPECT_TRUE(m_host.CallsTo("StopPlay").empty());
}

TEST_F(PageFixture, NestedCallsArePerformedDepthFirst)
{
    Eval("window.outer = function () {"
         "  window.external.StopPlay('first');"
         "  window.external.StopPlay('second');"
         "  return 'outer'; };"
         "window.inner = function (a) {"
         "  window.external.SetPreMp3('inner of ' + a); return 'inner'; }; 0");
    std::vector<std::string> innerResults;
    m_host.onCall = [&](const ExternalCall& call)
    {
        // Only StopPlay is answered with a nested call: inner itself calls SetPreMp3, and
        // answering that with inner again would never end.
        if (call.method == "StopPlay")
            innerResults.push_back(Call("inner", call.args[0]));
    };
    // Drops what the load handler called, which would otherwise head the recorded order.
    m_host.calls.clear();
    EXPECT_EQ(Call("outer"), "outer");

    std::vector<std::string> order;
    for (const ExternalCall& call : m_host.calls)
        order.push_back(call.method + ":" + call.args[0]);
    EXPECT_EQ(order, (std::vector<std::string>{"StopPlay:first", "SetPreMp3:inner of first",
                                               "StopPlay:second", "SetPreMp3:inner of second"}));
    EXPECT_EQ(innerResults, (std::vector<std::string>{"inner", "inner"}));
}

TEST_F(PageFixture, PageEventCallsArriveAsOneMessageInOrder)
{
    m_host.calls.clear();
    // The timeout makes the calls come from a page event, not from inside the Eval that sets it
    // up.
    Eval("setTimeout(function () {"
         "  window.external.SetPlayPosition('1', '2');"
         "  window.external.StopPlay('');"
         "}, 0); 0");
    ASSERT_TRUE(PumpUntil([this] { return m_host.calls.size() == 2; }));
    EXPECT_EQ(Methods(m_host.calls), (std::vector<std::string>{"SetPlayPosition", "StopPlay"}));
}

TEST_F(PageFixture, TicksAndMessagesDuringACallWaitUntilItHasReturned)
{
    // The page function posts a message as a click would and stays busy long enough for a
    // timer to fire while the host waits for its answer.
    Eval("window.slow = function () {"
         "  window.webkit.messageHandlers.vocarell.postMessage("
         "      JSON.stringify([['StopPlay', ['clicked']]]));"
         "  var end = Date.now() + 300; while (Date.now() < end) {}"
         "  return 'done'; }; 0");
    std::vector<std::string> events;
    m_host.onCall = [&](const ExternalCall& call) { events.push_back("message " + call.args[0]); };
    wxTimer timer;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&) { m_bridge->Post([&] { events.push_back("tick"); }); });
    timer.StartOnce(100);

    // Call runs before push_back adds its text, so a message or tick let through during the 300 ms
    // of work would stand ahead of this entry. The timer fires after 100 ms, well inside that
    // time.
    events.push_back("call returned " + Call("slow"));
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events, (std::vector<std::string>{"call returned done", "message clicked", "tick"}));
}

TEST_F(PageFixture, CallsNeverReceiveEachOthersResults)
{
    Eval("window.echo = function (a) { return a; }; 0");
    int mismatches = 0;
    int timerCalls = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   m_bridge->Post(
                       [&]
                       {
                           // Each value is unique across both loops, so an answer that went to the
                           // wrong caller counts as a mismatch.
                           const std::string value = "timer " + std::to_string(timerCalls++);
                           mismatches += Call("echo", value) != value;
                       });
               });
    timer.Start(2);
    for (int i = 0; i < 300; ++i)
    {
        const std::string value = "main " + std::to_string(i);
        mismatches += Call("echo", value) != value;
        if (i % 10 == 0)
            PumpFor(3);
    }
    timer.Stop();
    // Lets work already posted run while the locals it captures by reference still exist, and
    // before the totals are read.
    PumpFor(20);
    EXPECT_EQ(mismatches, 0);
    // Without any timer calls the two sources would not have been mixed, and zero mismatches would
    // prove nothing.
    EXPECT_GT(timerCalls, 0);
}
