/*
 * Checks when the detector decides that a speaker has finished, using made-up sound. Each case
 * lists stretches of tone, noise or silence, which are turned into samples and fed to a fresh
 * detector in small pieces until it reports an end. The time of that report is compared with the
 * window the case allows, or must be -1 where speech has not begun or is still going on.
 */
#include "CSpeechEndDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 16000;

/// A stretch of sound: a voiced tone of `amplitude`, or noise of `noise`, for `ms`.
struct Stretch
{
    int ms;
    double amplitude;
    double noise = 0;
};

std::vector<float> Sound(const std::vector<Stretch>& stretches)
{
    // The fixed seed gives the same noise in each run, so a result near a limit does not come and
    // go.
    std::mt19937 random(7);
    std::normal_distribution<double> gauss(0, 1);
    std::vector<float> samples;
    for (const Stretch& stretch : stretches)
        for (int i = 0; i < stretch.ms * kRate / 1000; ++i)
        {
            // Time counts from the start of the whole sound, not of the stretch.
            const double t = double(samples.size()) / kRate;
            // The 180 Hz tone swells four times a second between 0.2 and 1.0 of its amplitude, so
            // the detector must not take the weak moments for quiet.
            samples.push_back(float(stretch.amplitude * std::sin(2 * M_PI * 180 * t) *
                                        (0.6 + 0.4 * std::sin(2 * M_PI * 4 * t)) +
                                    stretch.noise * gauss(random)));
        }
    return samples;
}

/// When, in milliseconds, the detector says speech ended; -1 never.
int EndMs(const std::vector<float>& samples)
{
    CSpeechEndDetector detector(kRate);
    // Fed in pieces as the level meter's timer polls them.
    const std::size_t piece = kRate * 40 / 1000;
    for (std::size_t at = 0; at < samples.size(); at += piece)
    {
        // A piece is 640 samples, or 40 ms, and the last may be shorter, so its length is limited
        // to what is left.
        detector.Feed(samples.data() + at, std::min(piece, samples.size() - at));
        if (detector.SpeechEnded())
            return int((at + piece) * 1000 / kRate);
    }
    return -1;
}
} // namespace

TEST(SpeechEndDetectorTest, EndsOnlyWhenSpeechIsFollowedByLongEnoughQuiet)
{
    struct Case
    {
        const char* name;
        std::vector<Stretch> sound;
        int earliestMs; // -1: must never end
        int latestMs;
    };
    // Limits are written as the end of speech plus 400 to 600 ms: 300 ms of quiet and 1500 ms of
    // tone end at 1800. The gaps of 300 and 350 ms within speech are shorter than that and must
    // not end it.
    const Case cases[] = {
        {"speech then silence", {{300, 0}, {1500, 0.3}, {2000, 0}}, 1800 + 400, 1800 + 600},
        {"speech then room noise",
         {{300, 0, 0.003}, {1500, 0.3, 0.003}, {2000, 0, 0.003}},
         1800 + 400,
         1800 + 600},
        {"quiet speaker",
         {{300, 0, 0.0005}, {1500, 0.02, 0.0005}, {2000, 0, 0.0005}},
         1800 + 400,
         1800 + 600},
        {"speech from the first moment", {{1500, 0.3}, {2000, 0}}, 1500 + 400, 1500 + 600},
        {"silence only", {{4000, 0}}, -1, -1},
        {"steady noise only", {{4000, 0, 0.05}}, -1, -1},
        {"speech with short gaps, still speaking",
         {{200, 0}, {600, 0.3}, {300, 0}, {600, 0.3}, {350, 0}, {600, 0.3}},
         -1,
         -1},
        {"speech with short gaps, then done",
         {{200, 0}, {600, 0.3}, {300, 0}, {600, 0.3}, {1500, 0}},
         1700 + 400,
         1700 + 600},
        {"speech to the end of the take", {{200, 0}, {3000, 0.3}}, -1, -1},
    };
    for (const Case& c : cases)
    {
        const int end = EndMs(Sound(c.sound));
        if (c.earliestMs < 0)
        {
            EXPECT_EQ(end, -1) << c.name;
        }
        else
        {
            EXPECT_GE(end, c.earliestMs) << c.name;
            // The end is known only to the piece it was noticed in, hence one more piece of 40 ms
            // is allowed.
            EXPECT_LE(end, c.latestMs + 40) << c.name;
        }
    }
}
