#include "SpeechOnsets.h"

#include <algorithm>
#include <cmath>

double SpeechOnsetNear(const std::vector<SpeechPause>& pauses, double start)
{
    // The first pause that ends after the window opens; those before cannot be nearer.
    auto pause = std::lower_bound(pauses.begin(), pauses.end(), start - kOnsetWindowSeconds,
                                  [](const SpeechPause& p, double time) { return p.end < time; });
    double onset = start;
    double nearest = kOnsetWindowSeconds;
    for (; pause != pauses.end() && pause->start <= start + kOnsetWindowSeconds; ++pause)
    {
        if (pause->start <= start && start <= pause->end)
            return pause->end;
        const double distance = std::fabs(pause->end - start);
        if (distance <= nearest)
        {
            nearest = distance;
            onset = pause->end;
        }
    }
    return onset;
}
