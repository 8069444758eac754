// Find figure on the real main frame and find dialog: a library folder of 1000 generated
// lessons of 30 sentences each, where only the last holds the text searched for.
//   find_1000_ms   "查找下一课" from the first lesson until the last one is open with the
//                  text coloured.
#include "BenchFigures.h"
#include "BenchFrame.h"
#include "CFileView.h"
#include "CFind.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "WxTest.h"

#include <wx/app.h>
#include <wx/textctrl.h>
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
constexpr int kLessons = 1000;
constexpr int kSentences = 30;
constexpr int kRuns = 5;
// In lower case while the last lesson has "Lighthouse Keeper", so the search has to ignore case to
// find it.
const char* const kNeedle = "lighthouse keeper";

using Clock = std::chrono::steady_clock;

// Counts from one and pads to four digits, from "Lesson 0001" to "Lesson 1000", so that sorting by
// name gives the numeric order and the lesson with the text comes last.
std::string Title(int k)
{
    char title[32];
    std::snprintf(title, sizeof title, "Lesson %04d", k + 1);
    return title;
}

std::string LyricFile(int lesson)
{
    // The title tag equals the file's name without its extension, and main compares the frame's
    // title with the same Title(k).
    std::string lrc = "[ti:" + Title(lesson) + "]\r\n";
    char tag[32];
    for (int k = 0; k < kSentences; ++k)
    {
        // Sentences are three seconds apart: k = 20 gives [01:00.50] and the last, k = 29, gives
        // [01:27.50], so the line added at 01:40 below still comes after them in time.
        std::snprintf(tag, sizeof tag, "[%02d:%02d.50]", k * 3 / 60, k * 3 % 60);
        lrc += tag;
        lrc += "Sentence " + std::to_string(k + 1) +
               " tells how the traveller waited on the platform for the night train.\r\n";
    }
    if (lesson == kLessons - 1)
        lrc += "[01:40.00]At last she met the old Lighthouse Keeper.\r\n";
    return lrc;
}

bool MakeLessonFolder(const std::string& folder)
{
    std::error_code error;
    // The error is not looked at here: if the folder cannot be made, the first file fails to open
    // and the check after the write returns false.
    std::filesystem::create_directories(folder, error);
    for (int k = 0; k < kLessons; ++k)
    {
        std::ofstream out(folder + "/" + Title(k) + ".lrc", std::ios::binary | std::ios::trunc);
        out << LyricFile(k);
        // Flushing first brings out a write error that would otherwise stay hidden in the stream's
        // buffer until it closes.
        if (!out.flush())
        {
            std::fprintf(stderr, "bench_find: cannot write %s\n", Title(k).c_str());
            return false;
        }
    }
    return true;
}
} // namespace

// The exit status tells the stages apart: 2 for wx, 3 for the lesson files, 4 for the frame, 5 for
// the library tree, 6 for the first lesson not opening and 7 for a search that did not arrive.
int main(int argc, char** argv)
{
    if (!StartWx(argc, argv))
        return 2;
    setenv("VOCARELL_APP_DIR", MakeTempDir("vocarell-bench-app").c_str(), 1);
    const std::string folder = MakeTempDir("vocarell-bench-find") + "/Find lessons";
    if (!MakeLessonFolder(folder))
    {
        StopWx();
        return 3;
    }

    bool loaded = false;
    wxWeakRef<CMainFrame> frame = OpenBenchFrame(loaded);
    int status = loaded ? 0 : 4;
    CVocarellView& view = *frame->View();

    std::vector<double> finds;
    if (status == 0)
    {
        frame->Library().AddLessonFolder(folder, "", "");
        CViewTree& tree = *frame->LibraryPane()->Tree();
        wxTreeItemId first;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
             item = tree.GetNextChild(tree.GetRootItem(), cookie))
        {
            // A cookie of its own, so that asking for the folder's first lesson does not disturb
            // the walk over the top-level items.
            wxTreeItemIdValue inner;
            if (tree.GetItemText(item) == "Find lessons")
                first = tree.GetFirstChild(item, inner);
        }
        // IsOk comes first, so no parent is asked of an invalid item. The false counts direct
        // children, which must be all 1000 lessons, or the figure would cover a smaller search.
        if (!first.IsOk() || tree.GetChildrenCount(tree.GetItemParent(first), false) != kLessons)
        {
            std::fprintf(stderr, "bench_find: the lessons are not in the library tree\n");
            status = 5;
        }
        for (int k = 0; status == 0 && k < kRuns + 1; ++k)
        {
            // The run before ended on the last lesson, so each run goes back to the first one to
            // search the whole folder again.
            tree.SelectItem(first);
            PumpFor(100);
            if (frame->GetTitle().utf8_string() != Title(0))
            {
                status = 6;
                break;
            }
            frame->Commands().Execute(ID_FIND);
            // Showing the dialog is waited for here, outside the figure; the clock starts once the
            // text is in its box.
            PumpUntil([&] { return FindDialogInstance() && FindDialogInstance()->IsShown(); });
            CFind& find = *FindDialogInstance();
            // ChangeValue sets the text without sending a text event, unlike SetValue.
            static_cast<wxTextCtrl*>(find.FindWindow(CFind::ID_EDIT))->ChangeValue(kNeedle);

            const auto start = Clock::now();
            find.Search(true);
            const bool found = PumpUntil(
                [&]
                {
                    // The order matters for the figure: the page is asked for coloured text once
                    // the search has ended and the last lesson's title is up, so no script calls
                    // are made while the lessons are being searched.
                    return !find.Searching() &&
                           frame->GetTitle().utf8_string() == Title(kLessons - 1) &&
                           view.CallScript("document.querySelectorAll('font[color=\"blue\"]')"
                                           ".length > 0 ? 'y' : 'n'",
                                           "", "eval") == "y";
                });
            const double took = Milliseconds(Clock::now() - start);
            // A wait that ended without the result leaves the loop here, so its time does not
            // reach the median.
            if (!found)
            {
                std::fprintf(stderr, "bench_find: the last lesson was not found (title '%s')\n",
                             frame->GetTitle().utf8_string().c_str());
                status = 7;
                break;
            }
            // The first run warms the file cache and the page.
            if (k > 0)
                finds.push_back(took);
        }
    }
    // The median is taken over five runs, the warm-up being left out.
    if (status == 0)
        std::printf("find_1000_ms: %.0f ms\n", Median(finds));

    CloseBenchFrame(frame);
    StopWx();
    return status;
}
