// Rendering figure on the real page in a real web view: a lesson of 500 sentences through
// AddRun, with the host registering every sentence from its CreateRun call, until the page
// has laid the lesson out.
#include "BenchFigures.h"
#include "CLessonPage.h"
#include "CVocarellView.h"
#include "CWebBridge.h"
#include "WxTest.h"

#include <wx/frame.h>
#include <wx/webview.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
struct SentenceEntry
{
    std::string end;
    std::string before;
    int count = 0;
    int number = 0;
};

// Registers sentences as the lesson view does: keyed by start time text.
class CRegisteringHost : public IExternalObject
{
public:
    void InvokeExternal(const std::string& method, const std::vector<std::string>& args) override
    {
        if (method == "OpenCreateXMLConfig")
            bridge->SetPageLoaded();
        else if (method == "CreateRun" && args.size() == 5)
            sentences[args[0]] = {args[1], args[2], std::stoi(args[3]), std::stoi(args[4])};
    }
    CWebBridge* bridge = nullptr;
    std::map<std::string, SentenceEntry> sentences;
};

std::string GeneratedLesson(int sentences)
{
    std::string lrc = "[ti:Benchmark lesson]\r\n";
    char tag[32];
    for (int i = 0; i < sentences; ++i)
    {
        const int hundredths = i * 371;
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", hundredths / 6000, hundredths / 100 % 60,
                      hundredths % 100);
        lrc += tag;
        lrc += "This is sentence number " + std::to_string(i + 1) +
               ", a line of ordinary length with <some> & \"marks\".\r\n";
    }
    return lrc;
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartWx(argc, argv))
        return 2;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    int status = 0;
    {
        wxWebView* view = wxWebView::New(frame, wxID_ANY);
        CRegisteringHost host;
        CWebBridge bridge(view, host, CVocarellView::ExternalMethods(), "/tmp/");
        host.bridge = &bridge;
        frame->Show();
        bridge.LoadPage();
        if (!PumpUntil([&] { return bridge.IsPageLoaded(); }))
            return 3;

        CLessonPage page(bridge);
        const std::string lrc = GeneratedLesson(500);
        std::vector<double> renders;
        for (int i = 0; i < 30; ++i)
        {
            host.sentences.clear();
            PumpFor(100); // the previous lesson is painted and the page is idle
            const auto start = std::chrono::steady_clock::now();
            const std::string title = page.AddRun(lrc, "");
            // The lesson counts as rendered once the page has laid it out.
            bridge.CallScript("String(document.body.offsetHeight)", "", "eval");
            renders.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
            if (title != "Benchmark lesson" || host.sentences.size() != 500)
            {
                std::fprintf(stderr, "rendering failed: title '%s', %zu sentences\n", title.c_str(),
                             host.sentences.size());
                status = 4;
                break;
            }
        }
        if (status == 0)
            std::printf("render_500_ms: %.2f ms\n", Median(renders));
    }
    delete frame;
    StopWx();
    return status;
}
