// Click-to-read figures on the bundled sample lesson, through the engine and the real
// player, each sentence but the last clicked in turn (one play, then a halt):
//   click_to_sound_ms    from a click (SetPlayPosition) until the player plays on from the
//                        sentence's start (null output, which keeps real time);
//   overshoot_median_ms, overshoot_max_ms
//                        how much audio the player let out past a sentence's limit
//                        (end - 0.05 s) before the play halted, counted in the samples it
//                        emitted (PCM output into a file);
//   overshoot_max_ms_speed_075, overshoot_max_ms_speed_125
//                        the same at 0.75 and 1.25 times the speed, as the learner hears
//                        it: the samples emitted past the ones the stretch up to the limit
//                        takes at that speed;
//   poll_only_overshoot_median_ms, poll_only_overshoot_max_ms
//                        the same without the player's own pause point, so that the 100 ms
//                        poll alone ends each play: the audible stop is the position where
//                        the pause left a real-time output (null output).
// mpv's PCM output runs as fast as it decodes, which tells exactly which samples a play
// let out but not when; the poll needs real time, so those figures come from the null
// output, whose position is the audible one.
#include "BenchFigures.h"
#include "CForwardingPlayer.h"
#include "CStandaloneEngine.h"
#include "CWMPPlayer4.h"
#include "SampleLesson.h"
#include "WxTest.h"

#include <glib.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace
{
// The PCM output's format (see CWMPPlayer4): 44.1 kHz, 16-bit, stereo.
constexpr double kSampleRate = 44100;
constexpr std::uintmax_t kBytesPerFrame = 4;

/// Runs the event loops in steps of about half a millisecond until `done` or the timeout.
bool PumpFinely(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        while (g_main_context_iteration(nullptr, FALSE))
        {
        }
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        wxMicroSleep(500);
    }
    return true;
}

/// The real player with its pause point switched off: how plays ended before it existed.
class CPollOnlyPlayer : public CForwardingPlayer
{
public:
    using CForwardingPlayer::CForwardingPlayer;
    void SetPauseAt(double) override {}
};

struct Figures
{
    std::vector<double> clickToSound;
    /// Past the limit: by the samples in the PCM file, or by the position after the pause.
    std::vector<double> overshoot;
    bool ok = true;
};

std::uintmax_t FileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

/// Clicks every sentence but the last (which runs to the end of the recording) in turn;
/// each plays once, at `rate`, and halts. With `pcmFile`, the overshoot is counted in its
/// samples.
Figures Measure(IPlayer& player, const SampleLesson& lesson, const std::string& pcmFile,
                double rate = 1.0)
{
    Figures figures;
    CStandaloneEngine standalone(player);
    CClickToReadEngine& engine = standalone.engine;
    engine.SetSliderRate(rate);
    engine.SetRepeatCount(1);
    engine.SetSpan(0);
    engine.SetAutoNext(false);
    engine.SetAutoPlay(false);
    standalone.LoadSampleLesson(lesson);

    for (std::size_t k = 0; k + 1 < lesson.starts.size(); ++k)
    {
        const double start = lesson.starts[k] - 0.05;
        const double limit = lesson.starts[k + 1] - 0.05;
        engine.StopPlay();
        PumpFinely([] { return false; }, 100);
        const std::uintmax_t before = pcmFile.empty() ? 0 : FileSize(pcmFile);

        const auto click = std::chrono::steady_clock::now();
        engine.SetPlayPosition(lesson.startTexts[k]);
        const bool sounding = PumpFinely(
            [&]
            {
                return pcmFile.empty() ? player.CurrentPosition() > start + 0.0001
                                       : FileSize(pcmFile) > before;
            },
            2000);
        const auto sound = std::chrono::steady_clock::now();
        // The poll ends the play; let anything still on its way out arrive.
        if (!sounding || !PumpFinely([&] { return engine.PlayedCount() >= 1; }, 20000))
        {
            std::fprintf(stderr, "sentence %zu: the play did not start or end\n", k + 1);
            figures.ok = false;
            break;
        }
        figures.clickToSound.push_back(
            std::chrono::duration<double, std::milli>(sound - click).count());
        PumpFinely([] { return false; }, 200);
        // Emitted samples sound for their own length: the recording's time over the rate.
        const double stop = pcmFile.empty() ? player.CurrentPosition()
                                            : start + (FileSize(pcmFile) - before) /
                                                          kBytesPerFrame / kSampleRate * rate;
        figures.overshoot.push_back((stop - limit) / rate * 1000.0);
    }
    engine.StopPlay();
    return figures;
}

void PrintDetail(const char* name, const Figures& figures)
{
    if (!getenv("VOCARELL_BENCH_DETAIL"))
        return;
    for (std::size_t k = 0; k < figures.overshoot.size(); ++k)
        std::fprintf(stderr, "%s sentence %zu: sound after %.1f ms, overshoot %.1f ms\n", name,
                     k + 1, figures.clickToSound[k], figures.overshoot[k]);
}
} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vocarell-bench-playback-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string pcmFile = (dir / "out.pcm").string();
    if (!StartWx(argc, argv))
        return 2;
    int result = 0;
    const SampleLesson lesson = ReadSampleLesson();
    if (lesson.starts.size() < 2)
    {
        std::fprintf(stderr, "bench_playback: cannot read %s\n", lesson.mp3Path.c_str());
        result = 3;
    }
    else
    {
        Figures timed;
        Figures poll;
        Figures emitted;
        Figures slower;
        Figures faster;
        {
            setenv("VOCARELL_AUDIO", "null", 1);
            CWMPPlayer4 player;
            timed = Measure(player, lesson, "");
            CPollOnlyPlayer pollOnly(player);
            poll = Measure(pollOnly, lesson, "");
        }
        {
            setenv("VOCARELL_AUDIO", ("pcm:" + pcmFile).c_str(), 1);
            CWMPPlayer4 player;
            emitted = Measure(player, lesson, pcmFile);
            slower = Measure(player, lesson, pcmFile, 0.75);
            faster = Measure(player, lesson, pcmFile, 1.25);
        }
        PrintDetail("null output", timed);
        PrintDetail("poll only", poll);
        PrintDetail("pcm output", emitted);
        PrintDetail("pcm output at 0.75", slower);
        PrintDetail("pcm output at 1.25", faster);
        if (!timed.ok || !poll.ok || !emitted.ok || !slower.ok || !faster.ok)
            result = 4;
        std::printf("click_to_sound_ms: %.1f ms\n", Median(timed.clickToSound));
        std::printf("overshoot_median_ms: %.1f ms\n", Median(emitted.overshoot));
        std::printf("overshoot_max_ms: %.1f ms\n", Max(emitted.overshoot));
        std::printf("overshoot_max_ms_speed_075: %.1f ms\n", Max(slower.overshoot));
        std::printf("overshoot_max_ms_speed_125: %.1f ms\n", Max(faster.overshoot));
        std::printf("poll_only_overshoot_median_ms: %.1f ms\n", Median(poll.overshoot));
        std::printf("poll_only_overshoot_max_ms: %.1f ms\n", Max(poll.overshoot));
    }
    StopWx();
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    return result;
}
