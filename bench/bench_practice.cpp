// Storing a practice record: the record of a 300-sentence lesson with a long history (each
// sentence heard 60 times with 25 dictation answers, 400 days of practice time), stored
// after one more pass as the program stores it, into a file that already holds it:
//   practice_store_ms   CPracticeStore::Store(), from the change to the file replaced on
//                       disk (the document written, flushed and renamed into place).
#include "BenchFigures.h"
#include "CPracticeStore.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kSentences = 300;
constexpr int kRuns = 21;
using Clock = std::chrono::steady_clock;
} // namespace

int main()
{
    namespace fs = std::filesystem;
    std::string templ = (fs::temp_directory_path() / "vocarell-bench-practice-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
        return 1;
    const std::string path = templ + "/Lesson.practice";

    const std::int64_t now = 1765886400;
    CPracticeStore store;
    store.Open(path);
    CPracticeRecord& record = store.Change();
    for (int day = 0; day < 400; ++day)
        record.AddPracticeSeconds(LocalDay(now - std::int64_t(day) * 86400), 900 + day % 7 * 60);
    for (int k = 0; k < kSentences; ++k)
    {
        const std::string startText = std::to_string(k * 3.75).substr(0, 7);
        for (int pass = 0; pass < 60; ++pass)
            record.RecordHeard(startText, now - pass * 3600);
        for (int answer = 0; answer < 25; ++answer)
            record.RecordDictation(startText, (answer % 11) / 10.0, now - answer * 86400);
    }
    if (!store.Store().ok)
    {
        std::fprintf(stderr, "bench_practice: cannot write %s\n", path.c_str());
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run)
    {
        const Clock::time_point start = Clock::now();
        store.Change().RecordHeard("0.00000", now + run);
        const FileWriteResult written = store.Store();
        times.push_back(Milliseconds(Clock::now() - start));
        if (!written.ok)
        {
            std::fprintf(stderr, "bench_practice: %s\n", written.error.c_str());
            return 1;
        }
    }
    std::printf("practice_store_ms: %.2f ms\n", Median(times));
    std::printf("practice_store_bytes: %ju bytes\n", std::uintmax_t(fs::file_size(path)));
    std::error_code ignored;
    fs::remove_all(templ, ignored);
    return 0;
}
