// Lesson opening and storing figures on the real main frame: a library folder with two
// generated 300-sentence lessons (each with notes on every sentence, end adjusts, a
// whole-lesson translation and new words), opened by selecting them in the library tree in
// turn and stored as leaving a lesson stores it:
//   open_300_ms    selecting a lesson item until the lesson is rendered and its recording
//                  loaded (the lesson left before was stored beforehand, by selecting the
//                  folder item, and is not counted);
//   store_300_ms   storing the open lesson (SaveLessonData) into its data file.
//
// VOCARELL_BENCH_DETAIL=1 also prints, on stderr, the steps of an open and of a store timed
// one by one, done the same way as the frame does them.
#include "CFileView.h"
#include "CMainFrame.h"
#include "COutputWnd.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "LyricText.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kSentences = 300;
constexpr int kRuns = 15;
const char* const kLessonTitles[] = {"Lesson A", "Lesson B"};

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool Detail()
{
    return std::getenv("VOCARELL_BENCH_DETAIL") != nullptr;
}

/// Sentence k's start in seconds. Steps of 3.75 s keep every start exact in binary, so the
/// page's number form of it is the one written here.
double StartSeconds(int k)
{
    return k * 3.75;
}

/// A time in the page's shortest number form ("3.75", "7.5", "15", "0").
std::string TimeText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", seconds);
    return text;
}

std::string LyricFile(const std::string& title)
{
    std::string lrc = "[ti:" + title + "]\r\n[ar:Vocarell]\r\n";
    char tag[32];
    for (int k = 0; k < kSentences; ++k)
    {
        const int hundredths = static_cast<int>(StartSeconds(k) * 100);
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", hundredths / 6000, hundredths / 100 % 60,
                      hundredths % 100);
        lrc += tag;
        lrc += "In sentence " + std::to_string(k + 1) + " of " + title +
               " the traveller asks where the next train to the coast will leave from.\r\n";
    }
    return lrc;
}

std::string EscapeXml(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

/// The lesson data document as a store writes it: the translation without its line
/// numbers, a Run for every sentence and the new words.
std::string LessonDataFile()
{
    std::string translation;
    for (int k = 0; k < kSentences; ++k)
        translation += (k ? "\n" : "") + std::string("旅客问下一班开往海边的火车从哪里出发（第") +
                       std::to_string(k + 1) + "句）。";
    std::string xml = "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Data>\r\n<Translation>" +
                      EscapeXml(translation) + "</Translation>\r\n<Runs>\r\n";
    for (int k = 0; k < kSentences; ++k)
    {
        const std::string note =
            "traveller: 旅客\r\ncoast: 海岸 <noun> & \"the coast\" (" + std::to_string(k + 1) + ")";
        xml += "<Run Time=\"" + TimeText(StartSeconds(k)) + "\" Count=\"3\" EndAdjust=\"" +
               (k % 7 == 0 ? "-250" : "0") + "\">" + EscapeXml(note) + "</Run>\r\n";
    }
    xml += "</Runs>\r\n<NewWords>traveller\ncoast\nplatform\nticket\nconductor</NewWords>\r\n"
           "</Data>";
    return xml;
}

/// `text` as a script string literal.
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

/// Makes the library folder with the two lessons; false with a message when it cannot.
bool MakeLessonFolder(const std::string& folder)
{
    const SampleLesson sample = ReadSampleLesson();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const char* title : kLessonTitles)
    {
        const std::string stem = folder + "/" + title;
        if (!std::filesystem::copy_file(sample.mp3Path, stem + ".mp3",
                                        std::filesystem::copy_options::overwrite_existing, error))
        {
            std::fprintf(stderr, "bench_library: cannot copy %s: %s\n", sample.mp3Path.c_str(),
                         error.message().c_str());
            return false;
        }
        if (!WriteFile(stem + ".lrc", LyricFile(title)))
        {
            std::fprintf(stderr, "bench_library: cannot write %s.lrc\n", stem.c_str());
            return false;
        }
        const FileWriteResult written = WriteTextRecordFile(stem + ".run", LessonDataFile());
        if (!written.ok)
        {
            std::fprintf(stderr, "bench_library: cannot write %s.run: %s\n", stem.c_str(),
                         written.error.c_str());
            return false;
        }
    }
    return true;
}

/// Whether the open lesson is the whole of `title`: rendered on the page, registered with
/// its notes, and with a current sentence for the store on leaving it.
bool LessonIsOpen(CMainFrame& frame, const std::string& title)
{
    CVocarellView& view = *frame.View();
    const std::string rendered =
        view.CallScript("String(document.getElementById('Run').children.length)", "", "eval");
    std::size_t withNotes = 0;
    std::size_t adjusted = 0;
    view.Sentences().ForEach(
        [&](CRun& run)
        {
            withNotes += !run.m_annotation.empty();
            adjusted += run.m_endAdjust != 0;
        });
    const bool ok = frame.GetTitle().utf8_string() == title &&
                    rendered == std::to_string(kSentences) &&
                    view.Sentences().Count() == kSentences && withNotes == kSentences &&
                    adjusted == (kSentences + 6) / 7 && view.Engine().CurrentSentence() &&
                    frame.NotesPane()->NewWordsText().find("conductor") != std::string::npos &&
                    frame.NotesPane()->TranslationText().find("300.") != std::string::npos;
    if (!ok)
        std::fprintf(stderr,
                     "bench_library: %s is not open as expected: title '%s', %s rendered, %zu "
                     "sentences, %zu with notes, %zu adjusted, current %s\n",
                     title.c_str(), frame.GetTitle().utf8_string().c_str(), rendered.c_str(),
                     view.Sentences().Count(), withNotes, adjusted,
                     view.Engine().CurrentSentence() ? "yes" : "no");
    return ok;
}

/// An open and a store done step by step as the frame does them, each step timed.
void PrintSteps(CMainFrame& frame, const std::string& folder, const std::string& title)
{
    CVocarellView& view = *frame.View();
    COutputWnd& notes = *frame.NotesPane();
    std::vector<std::pair<const char*, double>> steps;
    auto timed = [&](const char* name, const std::function<void()>& step)
    {
        const auto start = Clock::now();
        step();
        steps.emplace_back(name, Milliseconds(Clock::now() - start));
    };
    const std::string stem = folder + "/" + title;
    TextReadResult lyric;
    TextReadResult stored;
    std::string translation;
    timed("StopTimers",
          [&]
          {
              view.Engine().StopTimers();
              view.Engine().SetActive(false);
          });
    timed("ReadLyricText", [&] { lyric = ReadLyricText(stem + ".lrc"); });
    timed("ClearSentences",
          [&]
          {
              notes.EmptyLessonTexts();
              view.Sentences().ClearSentences();
              view.Engine().ForgetCurrentSentence();
          });
    timed("ReadTextRecordFile", [&] { stored = ReadTextRecordFile(stem + ".run"); });
    timed("OpenCreateXMLMp3Data",
          [&] { translation = view.CallScript(stored.text, "", "OpenCreateXMLMp3Data"); });
    timed("AddRun", [&] { view.CallScript(lyric.text, "", "AddRun"); });
    timed("LoadRecording", [&] { view.Engine().LoadRecording(stem + ".mp3", "library", title); });
    timed("SetNewWordsColor",
          [&] { view.CallScript(notes.NewWordsText(), "", "SetNewWordsColor"); });
    timed("layout", [&] { view.CallScript("String(document.body.offsetHeight)", "", "eval"); });
    // The page registers the sentences anew: the old ones go first, as in an open.
    view.Sentences().ClearSentences();
    view.Engine().ForgetCurrentSentence();
    std::string pageTimes;
    timed("open work in the page",
          [&]
          {
              pageTimes = view.CallScript(
                  "(function () { var t = performance.now(); OpenCreateXMLMp3Data(" +
                      JsonString(stored.text) + ", ''); var a = performance.now(); AddRun(" +
                      JsonString(lyric.text) +
                      ", ''); var b = performance.now(); document.body.offsetHeight;"
                      " return (a - t).toFixed(2) + ' + ' + (b - a).toFixed(2) + ' + layout ' +"
                      " (performance.now() - b).toFixed(2); })()",
                  "", "eval");
          });
    std::fprintf(stderr, "page time of the open: %s ms\n", pageTimes.c_str());
    PumpFor(300);

    std::string document;
    timed("RemoveRuns", [&] { view.CallScript("", "", "RemoveRuns"); });
    timed("AddAnnotationToXML x300",
          [&]
          {
              view.Sentences().ForEach(
                  [&](CRun& run)
                  {
                      view.CallScript(run.m_startText + "^" + std::to_string(run.m_count) + "^" +
                                          std::to_string(run.m_endAdjust),
                                      run.m_annotation, "AddAnnotationToXML");
                  });
          });
    timed("AddNewWordsToXML",
          [&] { view.CallScript(notes.NewWordsText(), "", "AddNewWordsToXML"); });
    timed("AddTranslationToXML",
          [&] { document = view.CallScript(notes.TranslationText(), "", "AddTranslationToXML"); });
    // What the store's calls cost without the bridge: the same work inside the page.
    double inPage = 0;
    timed("empty calls x300",
          [&]
          {
              for (int k = 0; k < kSentences; ++k)
                  view.CallScript("", "", "String");
          });
    timed("store work in the page",
          [&]
          {
              std::string script = "(function () { var t = performance.now(); RemoveRuns();";
              view.Sentences().ForEach(
                  [&](CRun& run)
                  {
                      script += "AddAnnotationToXML(" +
                                JsonString(run.m_startText + "^" + std::to_string(run.m_count) +
                                           "^" + std::to_string(run.m_endAdjust)) +
                                "," + JsonString(run.m_annotation) + ");";
                  });
              script += "AddTranslationToXML(" + JsonString(notes.TranslationText()) +
                        "); return String(performance.now() - t); })()";
              inPage = std::stod("0" + view.CallScript(script, "", "eval"));
          });
    steps.emplace_back("  of which page time", inPage);
    const std::string scratch = MakeTempDir("vocarell-bench-store") + "/store.run";
    timed("WriteTextRecordFile", [&] { WriteTextRecordFile(scratch, document); });
    std::fprintf(stderr, "steps (%zu-byte document):\n", document.size());
    for (const auto& step : steps)
        std::fprintf(stderr, "  %-24s %8.2f ms\n", step.first, step.second);
}
} // namespace

int main(int argc, char** argv)
{
    if (!StartWx(argc, argv))
        return 2;
    setenv("VOCARELL_APP_DIR", MakeTempDir("vocarell-bench-app").c_str(), 1);
    const std::string folder = MakeTempDir("vocarell-bench-library") + "/Bench lessons";
    if (!MakeLessonFolder(folder))
    {
        StopWx();
        return 3;
    }

    int status = 0;
    wxWeakRef<CMainFrame> frame = new CMainFrame();
    frame->chooseFolder = [] { return std::string(); };
    frame->Show();
    CVocarellView& view = *frame->View();
    if (!PumpUntil([&] { return view.Bridge().IsPageLoaded(); }))
        status = 4;
    PumpFor(300);

    std::vector<double> opens;
    std::vector<double> stores;
    if (status == 0)
    {
        frame->AddLessonFolder(folder, "", "");
        CViewTree& tree = *frame->LibraryPane()->Tree();
        wxTreeItemId lessons[2];
        wxTreeItemId folderItem;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
             item = tree.GetNextChild(tree.GetRootItem(), cookie))
        {
            if (tree.GetItemText(item) != "Bench lessons")
                continue;
            wxTreeItemIdValue inner;
            lessons[0] = tree.GetFirstChild(item, inner);
            lessons[1] = tree.GetNextChild(item, inner);
            folderItem = item;
            tree.Expand(item);
        }
        if (!lessons[0].IsOk() || !lessons[1].IsOk())
        {
            std::fprintf(stderr, "bench_library: the lessons are not in the library tree\n");
            status = 5;
        }

        // The first open of each lesson warms the page and the player; then each open
        // stores the lesson being left.
        for (int k = 0; status == 0 && k < 2 + 2 * kRuns; ++k)
        {
            const int which = k % 2;
            const bool leaving = view.Engine().CurrentSentence() != nullptr;
            // Selecting the folder stores the lesson being left, outside the figure.
            tree.SelectItem(folderItem);
            PumpFor(100);
            const auto start = Clock::now();
            tree.SelectItem(lessons[which]);
            const double took = Milliseconds(Clock::now() - start);
            if (!LessonIsOpen(*frame, kLessonTitles[which]))
            {
                status = 6;
                break;
            }
            if (k >= 2)
            {
                if (!leaving)
                {
                    std::fprintf(stderr, "bench_library: no current sentence to store\n");
                    status = 7;
                    break;
                }
                opens.push_back(took);
            }
            PumpFor(200);

            // The store on its own, as leaving the lesson does it.
            const auto storeStart = Clock::now();
            frame->SaveLessonData();
            const double stored = Milliseconds(Clock::now() - storeStart);
            if (k >= 2)
                stores.push_back(stored);
            PumpFor(200);
        }

        const std::string data = ReadTextRecordFile(folder + "/" + kLessonTitles[0] + ".run").text;
        std::size_t runs = 0;
        for (std::size_t at = data.find("<Run "); at != std::string::npos;
             at = data.find("<Run ", at + 1))
            ++runs;
        if (status == 0 && (runs != kSentences || data.find("coast: 海岸") == std::string::npos))
        {
            std::fprintf(stderr, "bench_library: the stored lesson lost its notes (%zu runs)\n",
                         runs);
            status = 8;
        }
        if (status == 0 && Detail())
            PrintSteps(*frame, folder, kLessonTitles[1]);
    }

    if (status == 0)
    {
        if (Detail())
        {
            // A fresh program folder has no sample lesson: its start-up notice is expected.
            for (const ShownMessage& message : ShownMessages())
                std::fprintf(stderr, "message shown: %s\n", message.text.c_str());
            for (std::size_t k = 0; k < opens.size(); ++k)
            {
                // An open stores the lesson it leaves as the store after the open before
                // it did (same lesson, same state).
                const double leaving = k > 0 ? stores[k - 1] : 0;
                std::fprintf(stderr,
                             "run %zu: open %.2f ms (without the store of the lesson left "
                             "%.2f ms), store %.2f ms\n",
                             k + 1, opens[k], k > 0 ? opens[k] - leaving : 0.0, stores[k]);
            }
        }
        std::printf("open_300_ms: %.2f ms\n", Median(opens));
        std::printf("store_300_ms: %.2f ms\n", Median(stores));
    }

    // Close as the user does and wait until the frame is gone.
    frame->Close();
    PumpUntil(
        [&]
        {
            wxTheApp->ProcessIdle();
            return !frame;
        });
    StopWx();
    return status;
}
