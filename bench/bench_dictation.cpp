// Dictation figure on the real main frame, page and files: a lesson of 50-word sentences
// with dictation on and an answer typed under the current sentence:
//   dictation_check_ms  Enter in the answer line until the sentence is shown marked, laid
//                       out in the page (the page's key event, the host's check and the
//                       page's rendering of the result).
#include "BenchFigures.h"
#include "BenchFrame.h"
#include "CDictation.h"
#include "CFileView.h"
#include "CMainFrame.h"
#include "COpenLesson.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "CommandIds.h"
#include "WxTest.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kWords = 50;
constexpr int kSentences = 10;
constexpr int kRuns = 30;

using Clock = std::chrono::steady_clock;

const char* const kVocabulary[] = {"the",   "traveller", "asks",  "where", "next",
                                   "train", "to",        "coast", "will",  "leave",
                                   "from",  "and",       "why",   "it's",  "late"};

// Builds sentence k the same way on each call, so that Answer can walk the same words again
// without being handed the text.
std::string Sentence(int k)
{
    std::string text;
    for (int w = 0; w < kWords; ++w)
    {
        // 7 and 15 share no factor, so 15 words in a row use the whole vocabulary before it
        // repeats, and k shifts the start: sentence 2 begins with words 2, 9 and 1, "asks leave
        // traveller". The 15 is the length of kVocabulary and has to follow it.
        text += kVocabulary[(w * 7 + k) % 15];
        // Commas fall after words 8, 17, 26, 35 and 44; the last word, 49, is not one of these and
        // so gets the full stop.
        text += w % 9 == 8 ? ", " : w + 1 < kWords ? " " : ".";
    }
    return text;
}

/// The answer of run `run`: the sentence with a few words wrong, left out and added.
std::string Answer(int k, int run)
{
    std::string text;
    for (int w = 0; w < kWords; ++w)
    {
        // The omission is tested first and wins over the other two changes. In run 0 words 0, 13,
        // 26 and 39 are left out, 11, 22, 33 and 44 become "wrong", and "extra" follows 17 and 34.
        // Each later run moves these places one word towards the start.
        if ((w + run) % 13 == 0)
            continue;
        text += (w + run) % 11 == 0 ? std::string("wrong") : kVocabulary[(w * 7 + k) % 15];
        text += (w + run) % 17 == 0 ? " extra " : " ";
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartWx(argc, argv))
        return 2;
    setenv("VOCARELL_APP_DIR", MakeTempDir("vocarell-bench-app").c_str(), 1);
    // The last part of the path is the name the lesson is selected by in the library tree further
    // down.
    const std::string folder = MakeTempDir("vocarell-bench-dictation") + "/Dictation";
    std::filesystem::create_directories(folder);
    {
        // The block closes the stream, so the whole lesson is on disk before the library reads it.
        std::ofstream lrc(folder + "/Lesson.lrc", std::ios::binary);
        // Sentences start two seconds apart; the extra "0" pads the seconds below 10, as in 08 for
        // k = 4 and 10 for k = 5.
        for (int k = 0; k < kSentences; ++k)
            lrc << "[00:" << (k < 5 ? "0" : "") << k * 2 << ".00]" << Sentence(k) << "\r\n";
    }

    bool loaded = false;
    wxWeakRef<CMainFrame> frame = OpenBenchFrame(loaded);
    int status = loaded ? 0 : 4;
    CVocarellView& view = *frame->View();
    const auto eval = [&](const std::string& expression)
    { return view.CallScript(expression, "", "eval"); };

    std::vector<double> checks;
    if (status == 0)
    {
        frame->Library().AddLessonFolder(folder, "", "");
        SelectFirstBenchLesson(*frame, "Dictation");
        PumpUntil([&] { return frame->Lesson().Title() == "Lesson"; });
        PumpFor(300);
        frame->Commands().Execute(ID_DICTATION);
        PumpFor(100);
        // Run4 is the sentence starting at 4 seconds, which is k = 2, the one Answer is asked for
        // below.
        eval("document.getElementById('Run4').click(); 0");
        PumpFor(100);
        view.Engine().StopPlay();
        PumpFor(100);
        // The selector wants the answer line as a later sibling of the clicked sentence, so a line
        // elsewhere in the page does not pass.
        if (!frame->Dictation().IsOn() || eval("String(!!document.querySelector("
                                               "'#Run4 ~ .dictation-line'))") != "true")
        {
            std::fprintf(stderr, "bench_dictation: no answer line under the sentence\n");
            status = 5;
        }
        int attempts = 0;
        // Counts the checks the host reports, so that a result left on the page by an earlier run
        // cannot pass for a new one.
        frame->Dictation().Attempts().Add([&](const DictationAttempt&) { ++attempts; });
        for (int run = 0; status == 0 && run < kRuns + 3; ++run)
        {
            // Setting a value from script fires no input event, so one is dispatched by hand,
            // before the clock starts.
            eval("var a = document.querySelector('.dictation-answer'); a.value = " +
                 JsString(Answer(2, run)) + "; a.dispatchEvent(new Event('input')); 0");
            PumpFor(30);
            const auto start = Clock::now();
            eval("document.querySelector('.dictation-answer').dispatchEvent(new KeyboardEvent("
                 "'keydown', {key: 'Enter', bubbles: true, cancelable: true})); 0");
            // Reading offsetHeight makes the page finish its layout, which brings that work into
            // the figure; it has to stay ahead of the second clock reading.
            const std::string height =
                eval("String(document.querySelector('.dictation-result').offsetHeight)");
            const double took = Milliseconds(Clock::now() - start);
            // Warm-up runs count as attempts too: after run 0 there must be exactly one, after run
            // 32 there must be 33.
            if (attempts != run + 1 || height == "0" || height.empty())
            {
                std::fprintf(stderr, "bench_dictation: the answer was not shown checked\n");
                status = 6;
                break;
            }
            // The first checks warm the page.
            if (run >= 3)
                checks.push_back(took);
            PumpFor(30);
        }
    }

    if (status == 0)
        std::printf("dictation_check_ms: %.2f ms\n", Median(checks));

    // Reached after a failed run as well, so the frame is closed before wx stops whatever the
    // status.
    CloseBenchFrame(frame);
    StopWx();
    return status;
}
