// Comparing a take with its sentence, on speech espeak-ng makes at bench time:
//   compare_ready_ms     CompareTake() of a 10 s take against a 10 s original: features,
//                        alignment, both scores and the curves (median of several runs).
//   compare_cpu_ms       the processor time the same takes on both threads together, which
//                        a machine busy with other work does not inflate as it does the
//                        wall-clock time.
//   shadow_rank_percent  20 sentences, each said in 4 ways (0.8 and 1.25 times as fast, 3
//                        semitones higher and lower): the share of (sentence, way) pairs
//                        where the changed take compared with its own sentence ranks above
//                        it compared with each of the 19 others, ranked by rhythm and
//                        intonation together (their product). The pairs that miss are
//                        told on the error output.
#include "BenchFigures.h"
#include "SpokenSamples.h"
#include "TakeComparison.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>
#include <vector>

namespace
{
constexpr int kRuns = 21;
using Clock = std::chrono::steady_clock;

const char* const kSentences[] = {
    "The morning train to the city was late again today.",
    "She keeps her old letters in a box under the bed.",
    "We walked along the river until the sun went down.",
    "My brother bought a new bicycle for his birthday.",
    "Please close the window before you leave the room.",
    "The teacher asked us to read the second chapter.",
    "There is a small market at the end of our street.",
    "He forgot his umbrella and came home completely wet.",
    "Could you tell me the way to the nearest station?",
    "They planted tomatoes and beans in the garden last spring.",
    "The children were laughing loudly in the playground.",
    "I usually drink a cup of green tea after dinner.",
    "Our neighbours are moving to another town next month.",
    "The doctor said I should rest for a few days.",
    "It was too cold to swim in the lake yesterday.",
    "Remember to buy bread and milk on your way home.",
    "The museum opens at nine o'clock on weekdays.",
    "My grandmother tells wonderful stories about her youth.",
    "The concert was cancelled because of the heavy rain.",
    "Why did you paint the kitchen such a bright yellow?",
};

const char* const kLongText =
    "Every summer my family travelled to a small village by the sea, where my grandparents "
    "had a house with a blue door and a garden full of roses. We spent the long afternoons "
    "on the beach, and in the evening we ate fish that my grandfather had caught himself.";

/// `samples` cut or padded with silence to `seconds`.
std::vector<float> Lasting(std::vector<float> samples, double seconds)
{
    samples.resize(static_cast<std::size_t>(seconds * kSpokenSampleRate), 0.0f);
    return samples;
}

double ProcessorMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Combined(const TakeComparison& comparison)
{
    return comparison.rhythm * comparison.intonation;
}
} // namespace

int main()
{
    namespace fs = std::filesystem;
    std::string templ = (fs::temp_directory_path() / "vocarell-bench-compare-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
        return 1;
    const std::string scratch = templ + "/speech.raw";
    std::atomic<bool> cancel{false};

    const std::vector<float> longOriginal = Lasting(SpokenSamples(kLongText, {}, scratch), 10);
    const std::vector<float> longTake =
        Lasting(SpokenSamples(kLongText, {1.1, 2, 150}, scratch), 10);
    if (longOriginal.empty() || longTake.empty())
    {
        std::fprintf(stderr, "bench_compare: espeak-ng or ffmpeg cannot run\n");
        return 1;
    }
    std::vector<double> times, processorTimes;
    for (int run = 0; run < kRuns; ++run)
    {
        const double startProcessor = ProcessorMilliseconds();
        const Clock::time_point start = Clock::now();
        CompareTake(longOriginal, longTake, kSpokenSampleRate, cancel);
        times.push_back(Milliseconds(Clock::now() - start));
        processorTimes.push_back(ProcessorMilliseconds() - startProcessor);
    }
    std::printf("compare_ready_ms: %.1f ms\n", Median(times));
    std::printf("compare_cpu_ms: %.1f ms\n", Median(processorTimes));

    const VoiceChange kChanges[] = {{0.8, 0, 160}, {1.25, 0, 160}, {1, 3, 160}, {1, -3, 160}};
    std::vector<std::vector<float>> originals;
    for (const char* sentence : kSentences)
        originals.push_back(SpokenSamples(sentence, {}, scratch));
    int pairs = 0, ranked = 0;
    for (std::size_t s = 0; s < originals.size(); ++s)
        for (const VoiceChange& change : kChanges)
        {
            const std::vector<float> take = SpokenSamples(kSentences[s], change, scratch);
            const double own = Combined(CompareTake(originals[s], take, kSpokenSampleRate, cancel));
            bool first = true;
            for (std::size_t other = 0; other < originals.size(); ++other)
            {
                if (other == s)
                    continue;
                const TakeComparison comparison =
                    CompareTake(originals[other], take, kSpokenSampleRate, cancel);
                if (Combined(comparison) >= own)
                {
                    first = false;
                    std::fprintf(stderr,
                                 "sentence %zu (tempo %.2f, %+.0f st): own %.3f, sentence %zu "
                                 "%.3f (rhythm %.3f, intonation %.3f)\n",
                                 s, change.tempo, change.semitones, own, other,
                                 Combined(comparison), comparison.rhythm, comparison.intonation);
                }
            }
            ++pairs;
            ranked += first ? 1 : 0;
        }
    std::printf("shadow_rank_percent: %.1f %%\n", 100.0 * ranked / pairs);
    std::error_code ignored;
    fs::remove_all(templ, ignored);
    return 0;
}
