// Figures of timing a text's sentences against a recording of its speech:
//   align_start_error_median_ms, align_start_error_p95_ms
//                  how far the starts found stand from the true starts, on 100 sentences
//                  read by four espeak-ng voices other than the aligning one ("en-us"), at
//                  150 to 210 words a minute, with pauses of 0.05 to 1.2 s between them (a
//                  fifth under 150 ms) and white noise 20 dB below the speech;
//   align_60min_ms the time from a 60-minute MP3 recording and its text (those sentences
//                  read 12 times over in varying order by those voices, 1200 sentences) to
//                  the starts: finding its pauses and timing the text, decoded with FFmpeg.
//                  The recording is made once and kept in the temporary folder.
#include "BenchFigures.h"
#include "CEspeakSynthesiser.h"
#include "CFFmpegDecoder.h"
#include "CPauseCache.h"
#include "ReadAloudLesson.h"
#include "RecordingAnalysis.h"
#include "TextAlignment.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace
{
// Each entry is an espeak-ng voice and its speed in words a minute; a suffix such as +f3 picks a
// variant of the voice. None is the en-us voice main() aligns with, so the aligner never meets its
// own speech in a recording. Both the short lesson and the hour are read by these.
const std::vector<Reader> kReaders = {
    {"en-gb-x-rp+f3", 150},
    {"en+m5", 210},
    {"en-029", 175},
    {"en-gb-scotland+f2", 190},
};

/// 100 sentences of 5 to 12 words, the same each run.
std::vector<std::string> HundredSentences()
{
    // The four lists are joined into one sentence by the loop below. The 5 to 12 words promised
    // above come from the lengths of these entries, so a longer entry changes that range.
    const char* const subjects[] = {
        "My sister",     "The old farmer", "Our teacher", "A young doctor", "The children",
        "Her neighbour", "The driver",     "Everyone",    "My grandfather", "The new student"};
    const char* const verbs[] = {"painted", "carried", "forgot",   "found",     "cleaned",
                                 "bought",  "opened",  "repaired", "described", "watched"};
    const char* const objects[] = {"the blue kitchen door",  "a basket of apples",
                                   "the heavy wooden table", "an umbrella",
                                   "the river bridge",       "a letter from London",
                                   "the garden fence",       "three yellow tickets",
                                   "the little radio",       "a map of the city"};
    // An ending carries its own leading space, because the empty one must leave no blank before
    // the full stop.
    const char* const endings[] = {"",
                                   " before breakfast",
                                   " on Sunday morning",
                                   " after the long storm",
                                   " without saying a word",
                                   " in the middle of the night",
                                   " while it was raining",
                                   " at the end of the summer"};
    // The fixed seed is what makes the sentences repeat from run to run; without that the error
    // figures of two runs could not be compared.
    std::mt19937 random(100);
    // The list is taken by reference so that std::size sees the array and not a pointer. The
    // distribution includes its upper bound, hence the - 1: ten subjects give 0 to 9, eight
    // endings 0 to 7.
    auto pick = [&random](auto& list)
    { return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)]; };
    std::vector<std::string> sentences;
    for (int k = 0; k < 100; ++k)
    {
        std::string sentence =
            std::string(pick(subjects)) + " " + pick(verbs) + " " + pick(objects) + pick(endings);
        // k = 3, 10, 17 and so on up to 94 end in a question mark, 14 of the 100.
        sentence += k % 7 == 3 ? "?" : ".";
        sentences.push_back(sentence);
    }
    return sentences;
}

/// |found - truth| in milliseconds.
std::vector<double> Errors(const std::vector<double>& found, const std::vector<double>& truth)
{
    std::vector<double> errors;
    // Stops at the shorter list, so a start without a counterpart is left out. Found 1.25 s
    // against a true 1.20 s gives 50.
    for (std::size_t k = 0; k < found.size() && k < truth.size(); ++k)
        errors.push_back(std::fabs(found[k] - truth[k]) * 1000);
    return errors;
}

// The value at position share * size of the sorted copy. With 100 values and a share of 0.95 that
// is index 95, the 96th smallest. A share of 1 would point past the end, so the index is held to
// the last one. An empty list gives 0, as in Median().
double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

/// The hour's recording, text and true starts, made once into `folder`.
bool MakeHour(const std::string& folder, const std::vector<std::string>& hundred,
              std::vector<std::string>& text, std::vector<double>& starts)
{
    const std::string recording = folder + "/Hour.mp3";
    const std::string script = folder + "/Hour.txt";
    const std::string truth = folder + "/Hour.starts";
    text.clear();
    starts.clear();
    {
        // Missing files need no check of their own: the streams then yield nothing and the lists
        // stay empty. The block closes both files before they are written anew further down.
        std::ifstream textIn(script), truthIn(truth);
        for (std::string line; std::getline(textIn, line);)
            text.push_back(line);
        for (double start; truthIn >> start;)
            starts.push_back(start);
        // Only presence and equal counts are compared, not the content. After a change to the
        // sentences, the readers or the seeds, the folder has to be deleted for the new recording
        // to be made.
        if (std::filesystem::exists(recording) && !text.empty() && text.size() == starts.size())
            return true;
    }
    // Drops whatever an incomplete set of files left behind, since the loop below appends.
    // `starts` is replaced as a whole later.
    text.clear();
    std::mt19937 random(60);
    std::vector<std::string> order = hundred;
    // Twelve rounds of the hundred make 1200. Each round shuffles the order the last one left,
    // with the same generator, so the rounds differ yet repeat from run to run. `hundred` must not
    // be empty, or the loop would not end.
    while (text.size() < 1200)
    {
        std::shuffle(order.begin(), order.end(), random);
        text.insert(text.end(), order.begin(), order.end());
    }
    const ReadAloudLesson hour = MakeReadAloudLesson<CEspeakSynthesiser>(text, kReaders, 61, 20);
    if (hour.samples.empty())
        return false;
    starts = hour.starts;
    const std::string raw = folder + "/Hour.f32";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // ffmpeg opens the file.
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(hour.samples.data()),
               static_cast<std::streamsize>(hour.samples.size() * sizeof(float)));
    // Raw samples carry no header, so format, rate and channel count are told here and must match
    // what the lesson holds. A wrong rate would stretch the speech and shift it away from the true
    // starts.
    const std::string encode = "ffmpeg -v error -nostdin -y -f f32le -ar 16000 -ac 1 -i '" + raw +
                               "' -c:a libmp3lame -b:a 64k '" + recording + "'";
    const bool encoded = std::system(encode.c_str()) == 0;
    // Removed before the result is looked at, so a failed encoding leaves no raw file either; an
    // hour of it takes about 230 MB.
    std::filesystem::remove(raw);
    if (!encoded)
        return false;
    // Written last, once the MP3 is complete. A run broken off during the encoding of a first
    // recording therefore leaves no text, and the check at the top has it made again.
    std::ofstream textOut(script), truthOut(truth);
    for (const std::string& sentence : text)
        textOut << sentence << "\n";
    // The default of 6 digits would store 3541.2375 as 3541.24, 2.5 ms off, which would show in
    // the errors.
    truthOut.precision(10);
    for (double start : starts)
        truthOut << start << "\n";
    return true;
}

// Processor time of all threads of this process together, so it can exceed the time on the clock.
// Child processes are not in it.
double ProcessorMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Linux reports the process's highest resident memory in the VmHWM line, in kB. Six characters
// skip the label; atol passes over the blanks and stops at the unit. Gives 0 when the line is not
// found.
long PeakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}
} // namespace

int main()
{
    const std::atomic<bool> cancel{false};
    CEspeakSynthesiser synthesiser;
    const std::vector<std::string> hundred = HundredSentences();

    const ReadAloudLesson lesson =
        MakeReadAloudLesson<CEspeakSynthesiser>(hundred, kReaders, 2026, 20);
    if (lesson.samples.empty())
    {
        std::fprintf(stderr, "bench_align: cannot synthesise the lesson\n");
        return 3;
    }
    const TextAlignment alignment =
        AlignTextToSpeech(hundred, SpeechOf(lesson), synthesiser, "en-us", {}, cancel);
    if (!alignment.ok)
    {
        std::fprintf(stderr, "bench_align: %s\n", alignment.error.c_str());
        return 3;
    }
    const std::vector<double> errors = Errors(alignment.starts, lesson.starts);
    std::printf("align_start_error_median_ms: %.1f ms\n", Median(errors));
    std::printf("align_start_error_p95_ms: %.1f ms\n", Percentile(errors, 0.95));
    std::fprintf(stderr, "align_start_error_max_ms: %.1f ms\n", Max(errors));

    // A fixed name, unlike a unique one for each run, lets the next run find the recording.
    const std::string folder =
        (std::filesystem::temp_directory_path() / "vocarell-bench-align").string();
    std::filesystem::create_directories(folder);
    std::vector<std::string> text;
    std::vector<double> truth;
    if (!MakeHour(folder, hundred, text, truth))
    {
        std::fprintf(stderr, "bench_align: cannot make the hour's recording\n");
        return 3;
    }
    // A peak does not fall again, so it is read before the hour's work to have something to
    // compare with. In the run that makes the recording, the whole hour of samples already counts
    // in it.
    const long before = PeakResidentKilobytes();
    const std::string recording = folder + "/Hour.mp3";
    CFFmpegDecoder decoder;
    const CPauseCache cache(folder + "/cache");
    std::vector<double> times;
    // Lives outside the loop because the hour's errors are taken from the last run's starts.
    TextAlignment hour;
    for (int run = 0; run < 3; ++run)
    {
        // Emptied in each run, or the later ones could take the pauses from the cache instead of
        // decoding. This comes before the clock starts and is not timed.
        std::filesystem::remove_all(folder + "/cache");
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = ProcessorMilliseconds();
        const RecordingAnalysis analysis = AnalyseRecording(recording, decoder, cache, {}, cancel);
        const auto analysed = std::chrono::steady_clock::now();
        if (!analysis.ok)
        {
            std::fprintf(stderr, "bench_align: %s\n", analysis.error.c_str());
            return 3;
        }
        SpeechToAlign speech;
        speech.sampleRate = kAnalysisSampleRate;
        speech.duration = truth.empty() ? 3600 : truth.back();
        speech.pauses = analysis.pauses;
        // Hands the aligner a way to decode the recording rather than its samples. The rate must
        // be the one set in speech.sampleRate. Everything is captured by reference and outlives
        // the call below.
        speech.decode =
            [&](const std::function<void(const float*, std::size_t)>& sink, std::string& error)
        { return decoder.Decode(recording, kAnalysisSampleRate, sink, {}, cancel, error); };
        hour = AlignTextToSpeech(text, speech, synthesiser, "en-us", {}, cancel);
        const auto end = std::chrono::steady_clock::now();
        if (!hour.ok)
        {
            std::fprintf(stderr, "bench_align: %s\n", hour.error.c_str());
            return 3;
        }
        times.push_back(Milliseconds(end - start));
        std::fprintf(stderr, "align_60min: pauses %.0f ms, alignment %.0f ms, processor %.0f ms\n",
                     Milliseconds(analysed - start), Milliseconds(end - analysed),
                     ProcessorMilliseconds() - processorStart);
    }
    std::printf("align_60min_ms: %.0f ms\n", Median(times));
    const std::vector<double> hourErrors = Errors(hour.starts, truth);
    std::fprintf(stderr, "align_60min_start_error_median_ms: %.1f ms, p95 %.1f ms, max %.1f ms\n",
                 Median(hourErrors), Percentile(hourErrors, 0.95), Max(hourErrors));
    std::fprintf(stderr, "align_60min_peak_rss_mb: %.0f (before the hour: %.0f)\n",
                 PeakResidentKilobytes() / 1024.0, before / 1024.0);
    return 0;
}
