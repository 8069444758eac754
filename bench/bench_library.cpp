// Lesson opening and storing figures on the real main frame: a library folder with two
// generated 300-sentence lessons (each with notes on every sentence, end adjusts, a
// whole-lesson translation and new words), opened by selecting them in the library tree in
// turn and stored as leaving a lesson stores it:
//   open_300_ms    selecting a lesson item until the lesson is rendered and its recording
//                  loaded (the lesson left before was stored beforehand, by selecting the
//                  folder item, and is not counted);
//   store_300_ms   storing the open lesson (SaveLessonData) into its data file.
//   autosave_delay_ms  the longest time from a note's change to its bytes on disk, over
//                  100 changes made 50 ms apart.
#include "BenchFigures.h"
#include "BenchFrame.h"
#include "CFileView.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"
#include "XmlText.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kSentences = 300;
constexpr int kRuns = 15;
const char* const kLessonTitles[] = {"Lesson A", "Lesson B"};

using Clock = std::chrono::steady_clock;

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

    bool loaded = false;
    wxWeakRef<CMainFrame> frame = OpenBenchFrame(loaded);
    int status = loaded ? 0 : 4;
    CVocarellView& view = *frame->View();

    std::vector<double> opens;
    std::vector<double> stores;
    if (status == 0)
    {
        frame->Library().AddLessonFolder(folder, "", "");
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

        // The first open of each lesson warms the page and the player; the others count.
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

            // The store on its own, as leaving the lesson does it once the learner has
            // changed something.
            frame->Lesson().MarkChanged();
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
    }

    // Notes written one after another, 50 ms apart: how long each waits to reach the disk.
    double longestDelay = 0;
    if (status == 0)
    {
        const std::string path = frame->Lesson().DataPath();
        COutputList* annotation = frame->NotesPane()->AnnotationEditor();
        annotation->SetFocus();
        std::vector<Clock::time_point> changed;
        std::vector<bool> onDisk;
        constexpr int kChanges = 100;
        const auto seen = [&](int i) {
            return ReadTextRecordFile(path).text.find("[" + std::to_string(i) + "]") !=
                   std::string::npos;
        };
        auto lastChange = Clock::now();
        for (int i = 0;;)
        {
            if (i < kChanges && Clock::now() - lastChange >= std::chrono::milliseconds(50))
            {
                annotation->AppendText("[" + std::to_string(i) + "]");
                changed.push_back(Clock::now());
                onDisk.push_back(false);
                lastChange = changed.back();
                ++i;
            }
            PumpFor(10);
            // The newest change on disk holds every change before it.
            for (int k = static_cast<int>(onDisk.size()) - 1; k >= 0; --k)
            {
                if (onDisk[k] || !seen(k))
                    continue;
                for (int j = 0; j <= k; ++j)
                {
                    if (!onDisk[j])
                    {
                        longestDelay =
                            std::max(longestDelay, Milliseconds(Clock::now() - changed[j]));
                        onDisk[j] = true;
                    }
                }
                break;
            }
            if (!changed.empty() && Clock::now() - changed.back() > std::chrono::seconds(20))
            {
                std::fprintf(stderr, "bench_library: a note never reached the disk\n");
                status = 9;
                break;
            }
            if (i >= kChanges && onDisk.back())
                break;
        }
    }

    if (status == 0)
    {
        std::printf("open_300_ms: %.2f ms\n", Median(opens));
        std::printf("store_300_ms: %.2f ms\n", Median(stores));
        std::printf("autosave_delay_ms: %.0f ms\n", longestDelay);
    }

    CloseBenchFrame(frame);
    StopWx();
    return status;
}
