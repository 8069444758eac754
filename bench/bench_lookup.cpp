// The dictionary popup through the real main frame and page, with Debian's GCIDE and
// WordNet (dictd) and a StarDict dictionary of 100,000 entries written here:
//   lookup_ms   from the page's double click event, made by a real double click on a word
//               of the lesson, to the popup shown with its entries (the word's forms tried,
//               every dictionary asked), the dictionaries opened ahead as they are once a
//               lesson is shown.
//   lookup_host_ms  the part of it from the page's call reaching the host.
//   lookup_simulated_click_ms  from the start of the simulated double click instead: the
//               difference is the X server and the toolkit delivering the two clicks.
#include "BenchFigures.h"
#include "BenchFrame.h"
#include "CDictionaryLookUp.h"
#include "CFileView.h"
#include "CMainFrame.h"
#include "COpenLesson.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "StarDictWriter.h"
#include "WxTest.h"

#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kStarDictWords = 100000;
constexpr int kRuns = 24;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const char* const kWords[] = {"children", "running", "home", "quickly", "school", "evening"};

/// A made-up headword for `i`, spread over the alphabet as real ones are.
std::string Headword(int i)
{
    std::string word;
    for (int n = i * 7919 % 1000003; word.size() < 4 || n > 0; n /= 26)
        word += static_cast<char>('a' + n % 26);
    return word + std::to_string(i % 97);
}

/// The dictionaries: links to GCIDE and WordNet and a StarDict of kStarDictWords entries
/// that also has the lesson's words. False when GCIDE or WordNet is missing.
bool WriteDictionaries(const fs::path& dictd, const fs::path& starDict)
{
    fs::create_directories(dictd);
    fs::create_directories(starDict);
    for (const char* name : {"gcide.index", "gcide.dict.dz", "wn.index", "wn.dict.dz"})
    {
        if (!fs::exists(fs::path("/usr/share/dictd") / name))
        {
            std::fprintf(stderr, "bench_lookup: /usr/share/dictd/%s is missing\n", name);
            return false;
        }
        fs::create_symlink(fs::path("/usr/share/dictd") / name, dictd / name);
    }
    std::vector<StarDictWord> words;
    words.reserve(kStarDictWords + 8);
    for (int i = 0; i < kStarDictWords; ++i)
        words.push_back({Headword(i), {{'m', Headword(i) + " n. a made-up word."}}, {}});
    for (const char* word : {"child", "run", "home", "quickly", "school", "evening"})
        words.push_back({word, {{'m', std::string(word) + " 的释义"}}, {}});
    StarDictOptions options;
    options.bookname = "Bench";
    options.dictzip = true;
    return !WriteStarDict(starDict.string(), "bench", words, options).empty();
}
} // namespace

int main(int argc, char** argv)
{
    if (!StartWx(argc, argv))
        return 2;
    setenv("VOCARELL_APP_DIR", MakeTempDir("vocarell-bench-app").c_str(), 1);
    const fs::path root = MakeTempDir("vocarell-bench-lookup");
    if (!WriteDictionaries(root / "dictd", root / "stardict"))
        return 3;
    const std::string folder = (root / "Lookup").string();
    fs::create_directories(folder);
    std::ofstream(folder + "/Lesson.lrc", std::ios::binary)
        << "[00:00.50]The children were running home quickly after school this evening.\r\n"
           "[00:04.00]Second line.\r\n";

    bool loaded = false;
    wxWeakRef<CMainFrame> frame = OpenBenchFrame(loaded);
    int status = loaded ? 0 : 4;
    CVocarellView& view = *frame->View();
    const auto eval = [&](const std::string& expression)
    { return view.CallScript(expression, "", "eval"); };

    std::vector<double> times;
    std::vector<double> hostTimes;
    std::vector<double> clickTimes;
    if (status == 0)
    {
        CDictionaryLookUp& dictionary = frame->Dictionary();
        dictionary.UseFolders({{root / "stardict", DictionaryFormat::StarDict},
                               {root / "dictd", DictionaryFormat::Dictd}});
        Clock::time_point shown;
        double shownEpochMs = 0;
        int answers = 0;
        std::size_t lastEntries = 0;
        dictionary.onShown = [&](const std::string& answer)
        {
            shown = Clock::now();
            shownEpochMs = std::chrono::duration<double, std::milli>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
            ++answers;
            lastEntries = answer.find("\"entries\":[]") == std::string::npos ? 1 : 0;
        };
        // When the page's call reaches the host: what the look-up itself takes follows.
        Clock::time_point asked;
        auto lookUpWord = view.onLookUpWord;
        view.onLookUpWord = [&](const std::string& word, const std::string& place)
        {
            asked = Clock::now();
            lookUpWord(word, place);
        };
        frame->Library().AddLessonFolder(folder, "", "");
        SelectFirstBenchLesson(*frame, "Lookup");
        PumpUntil([&] { return frame->Lesson().Title() == "Lesson"; });
        // The dictionaries open once the lesson is shown.
        PumpUntil([&] { return !dictionary.IsBusy(); }, 30000);
        PumpFor(300);
        // The moment the page is handed the double click, on the same clock as the host's.
        eval("document.addEventListener('dblclick', function () {"
             "  window.benchDoubleClick = performance.timeOrigin + performance.now(); }, true); 0");
        wxUIActionSimulator mouse;
        for (int run = 0; run < kRuns && status == 0; ++run)
        {
            const std::string word = kWords[run % 6];
            const std::string middle =
                eval("(function () { var t = document.getElementById('Run0n5').firstChild;"
                     "  var at = t.data.indexOf('" +
                     word +
                     "'), r = document.createRange();"
                     "  r.setStart(t, at); r.setEnd(t, at + " +
                     std::to_string(word.size()) +
                     ");"
                     "  var b = r.getBoundingClientRect();"
                     "  return Math.round((b.left + b.right) / 2) + ' ' +"
                     "    Math.round((b.top + b.bottom) / 2); })()");
            int x = 0, y = 0;
            if (std::sscanf(middle.c_str(), "%d %d", &x, &y) != 2)
            {
                status = 5;
                break;
            }
            mouse.MouseMove(view.WebView()->ClientToScreen(wxPoint(x, y)));
            // Apart from the last click, so that this one is a double click of its own.
            PumpFor(500);
            const int before = answers;
            const Clock::time_point start = Clock::now();
            mouse.MouseDblClick();
            if (!PumpUntil([&] { return answers > before; }, 5000) || lastEntries == 0)
            {
                std::fprintf(stderr, "bench_lookup: no entries shown for %s\n", word.c_str());
                status = 6;
                break;
            }
            const double doubleClick = std::atof(eval("String(window.benchDoubleClick)").c_str());
            times.push_back(shownEpochMs - doubleClick);
            hostTimes.push_back(Milliseconds(shown - asked));
            clickTimes.push_back(Milliseconds(shown - start));
            eval("CloseDictionary(); 0");
        }
    }
    if (status == 0)
    {
        std::printf("lookup_ms: %.1f ms\n", Median(times));
        std::printf("lookup_host_ms: %.1f ms\n", Median(hostTimes));
        std::printf("lookup_simulated_click_ms: %.1f ms\n", Median(clickTimes));
    }
    CloseBenchFrame(frame);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    StopWx();
    return status;
}
