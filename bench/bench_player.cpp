// Player figures on the bundled sample lesson with null audio output:
//   seek_to_play_ms  from a seek-and-play request (paused player, as between two plays of
//                    a sentence) until the position is at the target and moving on;
//   seek_error_ms    how far from its target the first position past it stands, once
//                    playback has started from there (the player reports the target
//                    itself until then).
#include "BenchFigures.h"
#include "CWMPPlayer4.h"
#include "SampleLesson.h"
#include "WxTest.h"

#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    setenv("VOCARELL_AUDIO", "null", 0);
    if (!StartWx(argc, argv))
        return 2;
    int result = 0;
    {
        CWMPPlayer4 player;
        player.LoadMedia(ReadSampleLesson().mp3Path);
        if (!player.IsLoaded())
        {
            std::fprintf(stderr, "bench_player: cannot load %s\n",
                         ReadSampleLesson().mp3Path.c_str());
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
                double position = 0;
                do
                {
                    wxMilliSleep(1);
                    position = player.CurrentPosition();
                } while (position <= target + 0.0001 &&
                         std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
                toPlay.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
                errors.push_back(std::fabs(position - target) * 1000.0);
            }
            player.Pause();
            std::printf("seek_to_play_ms: %.1f ms\n", Median(toPlay));
            std::printf("seek_error_ms: %.2f ms\n", Median(errors));
        }
    }
    StopWx();
    return result;
}
