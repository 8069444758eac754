// Player figures on the bundled sample lesson with null audio output:
//   seek_to_play_ms  from a seek-and-play request (paused player, as between two plays of
//                    a sentence) until the position is at the target and moving on;
//   seek_error_ms    how far from its target the position stands when playback starts.
#include "CWMPPlayer4.h"
#include "WxTest.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

/// The sample lesson's recording, beside the program in the build folder.
std::string SampleRecording()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    exe.RemoveLastDir();
    return (exe.GetPath() + wxString::FromUTF8("/示例/Sally's First Train Ride.mp3")).utf8_string();
}
} // namespace

int main(int argc, char** argv)
{
    setenv("VOCARELL_AUDIO", "null", 0);
    if (!StartWx(argc, argv))
        return 2;
    int result = 0;
    {
        CWMPPlayer4 player;
        player.LoadMedia(SampleRecording());
        if (!player.IsLoaded())
        {
            std::fprintf(stderr, "bench_player: cannot load %s\n", SampleRecording().c_str());
            result = 3;
        }
        else
        {
            std::vector<double> toPlay;
            std::vector<double> errors;
            const double duration = player.Duration();
            for (int i = 0; i < 40; ++i)
            {
                // Sentence starts spread over the recording, less the engine's 0.05 s.
                const double target = std::fmod(0.45 + i * 7.37, duration - 2.0);
                player.Pause();
                PumpFor(30);
                const auto start = std::chrono::steady_clock::now();
                player.SetCurrentPosition(target);
                player.Play();
                errors.push_back(std::fabs(player.CurrentPosition() - target) * 1000.0);
                double position = 0;
                do
                {
                    wxMilliSleep(1);
                    position = player.CurrentPosition();
                } while (position <= target + 0.0001 &&
                         std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
                toPlay.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
            }
            player.Pause();
            std::printf("seek_to_play_ms: %.1f ms\n", Median(toPlay));
            std::printf("seek_error_ms: %.2f ms\n", Median(errors));
        }
    }
    StopWx();
    return result;
}
