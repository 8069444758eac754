// Figures of "自动校准句尾", on recordings decoded with FFmpeg:
//   snap_error_median_ms, snap_error_max_ms
//                       how far the sentence ends found stand from the true ends, on a lesson
//                       of 100 sentences spoken one by one with known pauses between and its
//                       LRC starts each 300 ms early or late (every sentence but the last);
//   snap_error_before_median_ms
//                       the same before the ends were moved, for comparison;
//   snap_moved_percent  how many of those sentences had their end moved;
//   analyse_60min_ms    analysing a 60-minute MP3 recording, nothing cached;
//   analyse_60min_cached_ms
//                       the same recording again, from the cache.
#include "BenchFigures.h"
#include "CEndCalibration.h"
#include "CFFmpegDecoder.h"
#include "CPauseCache.h"
#include "CSentenceTable.h"
#include "RecordingAnalysis.h"
#include "SpokenLesson.h"
#include "WxTest.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{
std::string TimeText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", seconds);
    return text;
}

/// The lesson's sentences as the page registers them from its LRC starts.
void FillTable(const SpokenLesson& lesson, CSentenceTable& table)
{
    const std::size_t count = lesson.lrcStarts.size();
    for (std::size_t k = 0; k < count; ++k)
    {
        const std::string end = k + 1 < count ? TimeText(lesson.lrcStarts[k + 1]) : "6000";
        table.CreateRun(TimeText(lesson.lrcStarts[k]), end,
                        TimeText(lesson.lrcStarts[k > 0 ? k - 1 : count - 1]), "3",
                        std::to_string(k + 1));
    }
}

/// Each sentence's distance from its true end (all but the last), milliseconds.
std::vector<double> EndErrors(const SpokenLesson& lesson, const CSentenceTable& table)
{
    std::vector<double> errors;
    for (std::size_t k = 0; k + 1 < lesson.lrcStarts.size(); ++k)
    {
        const CRun* run = table.FindSentence(TimeText(lesson.lrcStarts[k]));
        const double stop = run->m_end - kSentenceLeadIn + run->m_endAdjust / 1000.0;
        errors.push_back(std::fabs(stop - lesson.trueEnds[k]) * 1000.0);
    }
    return errors;
}
} // namespace

int main(int argc, char** argv)
{
    if (!StartWx(argc, argv))
        return 2;
    const std::string dir = MakeTempDir("vocarell-bench-calibration");
    const CPauseCache cache(dir + "/cache");
    CFFmpegDecoder decoder;
    const std::atomic<bool> cancel{false};
    const auto noProgress = [](double) {};

    const SpokenLesson lesson = MakeSpokenLesson(dir, "Hundred", 100, 2026);
    if (lesson.trueEnds.size() != 100)
    {
        std::fprintf(stderr, "bench_calibration: cannot synthesise the lesson\n");
        return 3;
    }
    CSentenceTable table;
    FillTable(lesson, table);
    const std::vector<double> before = EndErrors(lesson, table);
    const RecordingAnalysis analysis =
        AnalyseRecording(lesson.recordingPath, decoder, cache, noProgress, cancel);
    if (!analysis.ok)
    {
        std::fprintf(stderr, "bench_calibration: %s\n", analysis.error.c_str());
        return 3;
    }
    CEndCalibration calibration;
    const int moved = calibration.Apply(table, analysis.pauses);
    const std::vector<double> after = EndErrors(lesson, table);
    std::printf("snap_error_median_ms: %.1f ms\n", Median(after));
    std::printf("snap_error_max_ms: %.1f ms\n", Max(after));
    std::printf("snap_error_before_median_ms: %.1f ms\n", Median(before));
    std::printf("snap_moved_percent: %.0f %%\n", 100.0 * moved / static_cast<double>(after.size()));

    // An hour of that speech, as an MP3 file a learner might have.
    const std::string hour = dir + "/Hour.mp3";
    const std::string encode = "ffmpeg -v error -nostdin -y -stream_loop -1 -i " +
                               ShellWord(lesson.recordingPath) +
                               " -t 3600 -ac 1 -c:a libmp3lame -b:a 64k " + ShellWord(hour);
    if (std::system(encode.c_str()) != 0)
    {
        std::fprintf(stderr, "bench_calibration: cannot make the hour's recording\n");
        return 3;
    }
    std::vector<double> fresh;
    std::vector<double> cached;
    for (int run = 0; run < 3; ++run)
    {
        std::filesystem::remove_all(dir + "/cache");
        auto start = std::chrono::steady_clock::now();
        const RecordingAnalysis first = AnalyseRecording(hour, decoder, cache, noProgress, cancel);
        fresh.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        start = std::chrono::steady_clock::now();
        const RecordingAnalysis second = AnalyseRecording(hour, decoder, cache, noProgress, cancel);
        cached.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        if (!first.ok || first.fromCache || !second.fromCache)
        {
            std::fprintf(stderr, "bench_calibration: the hour's analysis went wrong\n");
            return 3;
        }
    }
    std::printf("analyse_60min_ms: %.0f ms\n", Median(fresh));
    std::printf("analyse_60min_cached_ms: %.1f ms\n", Median(cached));
    return 0;
}
