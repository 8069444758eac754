// The bridge while the event loop keeps running during a wait for the page: calls started
// from idle time, answers that come too late, work posted around shutdown, and user input
// held back and put back.
#include "PageFixture.h"

#include "CVocarellView.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// Collects the program's log lines while it lives.
class CLogCapture : public wxLog
{
public:
    // SetActiveTarget hands back the old target without deleting it, so this class must put it
    // back. Captures that overlap must end in the reverse order of their start, or a dead target
    // becomes active again.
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
    // The text arrives already formatted and may carry a timestamp or a level word in front, which
    // is why Has looks for a part of a line and not for an equal one.
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override
    {
        lines.push_back(text.utf8_string());
    }

private:
    wxLog* m_previous;
};

/// Puts synthetic input on the test window's event queue and records, in order, the
/// pieces of it that reach the window, noting any that arrive while a call is in progress.
class CInputProbe
{
public:
    CInputProbe(wxFrame& frame, const CWebBridge& bridge)
        : m_widget(static_cast<GtkWidget*>(frame.GetHandle())), m_bridge(bridge)
    {
        // GTK emits "event" before the signal for the specific event type, so the probe sees input
        // ahead of the window's ordinary handlers. The handler holds a bare pointer to the probe,
        // hence the disconnect in the destructor; the widget has to outlive the probe.
        m_handler = g_signal_connect(m_widget, "event", G_CALLBACK(OnEvent), this);
    }
    ~CInputProbe() { g_signal_handler_disconnect(m_widget, m_handler); }

    void PutKey(guint keyval)
    {
        GdkEvent* event = NewEvent(GDK_KEY_PRESS, Seat().keyboard);
        event->key.keyval = keyval;
        Put(event);
    }

    void PutScroll(GdkScrollDirection direction)
    {
        GdkEvent* event = NewEvent(GDK_SCROLL, Seat().pointer);
        event->scroll.direction = direction;
        Put(event);
    }

    void PutPinch(double scale)
    {
        GdkEvent* event = NewEvent(GDK_TOUCHPAD_PINCH, Seat().pointer);
        event->touchpad_pinch.scale = scale;
        Put(event);
    }

    void PutProximityIn() { Put(NewEvent(GDK_PROXIMITY_IN, Seat().pointer)); }

    std::vector<std::string> received;
    bool receivedDuringACall = false;

private:
    struct Devices
    {
        GdkDevice* keyboard;
        GdkDevice* pointer;
    };

    static Devices Seat()
    {
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        return {gdk_seat_get_keyboard(seat), gdk_seat_get_pointer(seat)};
    }

    // Builds an event aimed at the test window, which must already be realized, as the event needs
    // its GdkWindow. Freeing an event drops a reference on that window, so one is taken here. The
    // send_event flag is what lets OnEvent tell the probe's input from real input.
    GdkEvent* NewEvent(GdkEventType type, GdkDevice* device)
    {
        GdkEvent* event = gdk_event_new(type);
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(m_widget)));
        event->any.send_event = TRUE;
        gdk_event_set_device(event, device);
        return event;
    }

    // Takes over the event: gdk_event_put queues a copy, so the one passed in is freed here and
    // the caller must not use it again.
    static void Put(GdkEvent* event)
    {
        gdk_event_put(event);
        gdk_event_free(event);
    }

    // Returning FALSE lets GTK go on with real input and with types the probe does not make.
    // Returning TRUE ends the handling of a synthetic event here, so it is recorded once and has
    // no further effect on the window.
    static gboolean OnEvent(GtkWidget*, GdkEvent* event, gpointer data)
    {
        auto* probe = static_cast<CInputProbe*>(data);
        if (!event->any.send_event)
            return FALSE;
        std::string name;
        switch (event->type)
        {
        case GDK_KEY_PRESS:
            name = std::string("key ") + gdk_keyval_name(event->key.keyval);
            break;
        case GDK_SCROLL:
            name = event->scroll.direction == GDK_SCROLL_UP ? "scroll up" : "scroll down";
            break;
        case GDK_TOUCHPAD_PINCH:
            // The cast drops the decimals that to_string would print: a scale of 2.0 becomes
            // "pinch 2".
            name = "pinch " + std::to_string(static_cast<int>(event->touchpad_pinch.scale));
            break;
        case GDK_PROXIMITY_IN:
            name = "proximity in";
            break;
        default:
            return FALSE;
        }
        probe->received.push_back(name);
        // Once set, the flag stays set, so a test can read it at the end and still learn of a
        // single early delivery.
        probe->receivedDuringACall = probe->receivedDuringACall || probe->m_bridge.IsBusy();
        return TRUE;
    }

    GtkWidget* m_widget;
    const CWebBridge& m_bridge;
    gulong m_handler = 0;
};

/// A one-shot timer that runs `work` after `ms` milliseconds.
class COneShot : public wxTimer
{
public:
    // The work is stored before the timer starts. The object must stay alive until it fires, since
    // destroying a wxTimer stops it, and whatever the work captures by reference must live as
    // long.
    COneShot(int ms, std::function<void()> work) : m_work(std::move(work)) { StartOnce(ms); }
    void Notify() override { m_work(); }

private:
    std::function<void()> m_work;
};

// Busy for `ms` milliseconds in the page, so that the host waits that long for an answer.
std::string BusyFor(int ms)
{
    // The loop occupies the page's script thread, so the function holding it cannot return sooner,
    // while the host's own event loop is free to run timers and idle handlers.
    return "var end = Date.now() + " + std::to_string(ms) + "; while (Date.now() < end) {}";
}
} // namespace

TEST_F(PageFixture, ACallStartedWhileAnotherWaitsIsNotMadeDuringTheWait)
{
    // slow makes its external call before it starts to loop, yet the host is expected to perform
    // StopPlay after the wait. The idle call therefore comes first in the list of events, although
    // it starts later than StopPlay was called in the page.
    Eval("window.slow = function () { window.external.StopPlay('outer'); " + BusyFor(300) +
         " return 'slow'; };"
         "window.echo = function (a) { window.external.SetPreMp3(a); return a; }; 0");
    std::vector<std::string> events;
    m_host.calls.clear();
    m_host.onCall = [&](const ExternalCall& call)
    {
        events.push_back("host " + call.method + " " + call.args[0]);
        // Performing a finished call's external calls may call the page again at once.
        if (call.method == "StopPlay")
            events.push_back("nested call got " + Call("echo", "nested"));
    };
    bool idleCalled = false;
    auto onIdle = [&](wxIdleEvent&)
    {
        if (idleCalled || !m_bridge->IsBusy())
            return;
        // Set before the call, so that an idle event arriving while Call runs cannot start a
        // second one.
        idleCalled = true;
        events.push_back("idle call got '" + Call("echo", "idle") + "'");
    };
    m_frame->Bind(wxEVT_IDLE, onIdle);
    // An event loop with nothing to do may send no idle event. Waking it 50 ms into a 300 ms wait
    // makes sure that onIdle runs while slow is still unanswered.
    COneShot wakeIdle(50, [] { wxWakeUpIdle(); });
    CLogCapture log;
#ifndef NDEBUG
    // The handler is a plain function pointer, so its lambda can capture nothing and the list must
    // be static. It is cleared because a static keeps its contents when the test is repeated in
    // one process.
    static std::vector<std::string> assertions;
    assertions.clear();
    wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString& message)
        { assertions.push_back(message.utf8_string()); });
#endif

    events.push_back("call returned " + Call("slow"));
    // Gives a call put off during the wait time to reach the page and report back before the
    // events are compared.
    PumpFor(100);
    m_frame->Unbind(wxEVT_IDLE, onIdle);

    std::vector<std::string> expected = {"idle call got ''", "host StopPlay outer",
                                         "host SetPreMp3 nested", "nested call got nested",
                                         "call returned slow"};
    std::vector<std::string> complaints;
#ifdef NDEBUG
    // Made once the outer call has returned; what it answers then goes nowhere.
    expected.push_back("host SetPreMp3 idle");
    // With NDEBUG the complaint is looked for in the log, which may hold unrelated lines too, so
    // the matching ones are picked out. Otherwise it arrives as an assertion.
    for (const std::string& line : log.lines)
    {
        if (line.find("was called while") != std::string::npos)
            complaints.push_back(line);
    }
#else
    // Restored before the first ASSERT, which could leave the test early with the handler still in
    // place.
    wxSetAssertHandler(previous);
    complaints = assertions;
#endif
    EXPECT_EQ(events, expected);
    // Only the call from idle time is a fault; the nested one is not.
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_NE(complaints[0].find("echo was called while slow waits"), std::string::npos);
}

TEST_F(PageFixture, AnAnswerThatComesAfterItsCallTimedOutIsDropped)
{
    Eval("window.late = function () { window.external.StopPlay('late'); " + BusyFor(400) +
         " return 'late'; };"
         "window.echo = function (a) { return a; }; 0");
    CLogCapture log;
    // The page is busy for 400 ms and the host gives up after 100, so the late answer is due about
    // 300 ms into the wait of the next call. That call needs the longer limit set below, or it
    // could time out as well.
    m_bridge->SetTimeoutMs(100);
    EXPECT_EQ(Call("late"), "");
    m_bridge->SetTimeoutMs(10000);

    // The page is still busy with the first function; its answer arrives while the next
    // call waits, and that call must get its own.
    EXPECT_EQ(Call("echo", "next"), "next");
    EXPECT_TRUE(log.Has("late did not answer"));
    EXPECT_TRUE(log.Has("late came after its call had timed out"));
    // The external calls made by a function that timed out are dropped together with its answer.
    EXPECT_TRUE(m_host.CallsTo("StopPlay").empty());
}

TEST_F(PageFixture, NothingPostedRunsAfterShutdown)
{
    Eval("window.slow = function () { " + BusyFor(200) + " return 'slow'; }; 0");
    std::vector<std::string> ran;
    // The work is posted 50 ms into a 200 ms call and is expected not to have run when the call
    // returns. Shutdown then has to discard it, and must also refuse what is posted later.
    COneShot tick(50, [&] { m_bridge->Post([&] { ran.push_back("posted during a call"); }); });

    EXPECT_EQ(Call("slow"), "slow");
    m_bridge->Shutdown();
    m_bridge->Post([&] { ran.push_back("posted after shutdown"); });
    PumpFor(50);
    EXPECT_EQ(ran, std::vector<std::string>{});
    EXPECT_EQ(Call("slow"), "");
}

TEST_F(PageFixture, InputDuringACallIsDeliveredAfterItInOrder)
{
    Eval("window.slow = function () { " + BusyFor(300) + " return 'slow'; }; 0");
    CInputProbe input(*m_frame, *m_bridge);
    // Keys alternate with pointer events, so holding back each kind in a queue of its own would
    // keep the order within a kind and still fail the comparison.
    COneShot learner(50,
                     [&]
                     {
                         input.PutKey(GDK_KEY_F13);
                         input.PutScroll(GDK_SCROLL_UP);
                         input.PutPinch(2);
                         input.PutProximityIn();
                         input.PutKey(GDK_KEY_F14);
                         input.PutScroll(GDK_SCROLL_DOWN);
                     });

    EXPECT_EQ(Call("slow"), "slow");
    ASSERT_TRUE(PumpUntil([&] { return input.received.size() == 6; }, 2000))
        << input.received.size();
    EXPECT_EQ(input.received, (std::vector<std::string>{"key F13", "scroll up", "pinch 2",
                                                        "proximity in", "key F14", "scroll down"}));
    EXPECT_FALSE(input.receivedDuringACall);
}

TEST_F(PageFixture, AnInnerWaitKeepsTheInputTheOuterOneHolds)
{
    // A second page with its own bridge, called from a timer while the first one waits.
    CRecordingHost otherHost;
    wxWebView* otherView = wxWebView::New(m_frame, wxID_ANY);
    auto other = std::make_unique<CWebBridge>(otherView, otherHost,
                                              CVocarellView::ExternalMethods(), "/opt/Tools/");
    otherHost.bridge = other.get();
    other->LoadPage();
    ASSERT_TRUE(PumpUntil([&] { return other->IsPageLoaded(); }));

    Eval("window.slow = function () { " + BusyFor(400) + " return 'slow'; }; 0");
    CInputProbe input(*m_frame, *m_bridge);
    std::string inner;
    COneShot first(50, [&] { input.PutKey(GDK_KEY_F15); });
    // The first key is queued at 50 ms, before this inner call begins at 100, and the second at
    // 200. The end of the inner wait must not let the first key out while slow, busy for 400 ms,
    // is still waiting; receivedDuringACall watches the outer bridge for that.
    COneShot innerCall(100, [&]
                       { inner = other->CallScript("[ti:inner]\n[00:01.00]one\n", "", "AddRun"); });
    COneShot second(200, [&] { input.PutKey(GDK_KEY_F16); });

    EXPECT_EQ(Call("slow"), "slow");
    EXPECT_EQ(inner, "inner");
    ASSERT_TRUE(PumpUntil([&] { return input.received.size() == 2; }, 2000));
    EXPECT_EQ(input.received, (std::vector<std::string>{"key F15", "key F16"}));
    EXPECT_FALSE(input.receivedDuringACall);
    // Ends the second bridge while its host and its view, a child of the frame, still exist.
    other.reset();
}
