// Bridge figures on the real page in a real web view: the round trip of one host call,
// and one call whose 200 external calls the host performs.
#include "BenchFigures.h"
#include "CVocarellView.h"
#include "CWebBridge.h"
#include "WxTest.h"

#include <wx/frame.h>
#include <wx/webview.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
// Receives the calls the page makes through window.external. It takes the page's
// OpenCreateXMLConfig call as the sign that the page has loaded and reports that to the bridge,
// which main() waits for before timing.
class CCountingHost : public IExternalObject
{
public:
    void InvokeExternal(const std::string& method, const std::vector<std::string>&) override
    {
        if (method == "OpenCreateXMLConfig")
            bridge->SetPageLoaded();
        ++calls;
    }
    // Bridge and host need each other: the bridge takes the host when constructed, so this is
    // filled in afterwards. It must be set before LoadPage(), as the page's calls use it.
    CWebBridge* bridge = nullptr;
    int calls = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (!StartWx(argc, argv))
        return 2;
    // The inner block makes the bridge and the host go before the frame, which owns the web view
    // the bridge was given.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    {
        wxWebView* view = wxWebView::New(frame, wxID_ANY);
        CCountingHost host;
        CWebBridge bridge(view, host, CVocarellView::ExternalMethods(), "/tmp/");
        host.bridge = &bridge;
        frame->Show();
        bridge.LoadPage();
        if (!PumpUntil([&] { return bridge.IsPageLoaded(); }))
            return 3;

        bridge.CallScript("", "", "noSuchFunction");
        // Defines both functions on window so that later calls find them by name. The closing 0
        // makes the eval yield a plain number instead of a function.
        bridge.CallScript("window.__benchEcho = function (a) { return a; };"
                          "window.__bench200 = function () {"
                          "  for (var i = 0; i < 200; i++) window.external.StopPlay('' + i);"
                          "  return 'ok'; }; 0",
                          "", "eval");
        std::vector<double> trips;
        // The median of 2000 trips keeps a few slow ones from moving the figure.
        for (int i = 0; i < 2000; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            bridge.CallScript("x", "", "__benchEcho");
            trips.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        }
        std::vector<double> bursts;
        for (int i = 0; i < 50; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            bridge.CallScript("", "", "__bench200");
            bursts.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        }
        std::printf("bridge_roundtrip_ms: %.3f ms\n", Median(trips));
        std::printf("bridge_200_calls_ms: %.2f ms\n", Median(bursts));
    }
    delete frame;
    StopWx();
    return 0;
}
