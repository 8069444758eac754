#include "SpeechOnsets.h"

#include <algorithm>

double AlignedSentenceStart(const std::vector<SpeechPause>& pauses, double start)
{
    // The first pause that ends at `start` or later is the only one that can hold it.
    const auto pause =
        std::lower_bound(pauses.begin(), pauses.end(), start,
                         [](const SpeechPause& p, double time) { return p.end < time; });
    if (pause != pauses.end() && pause->start <= start)
        return pause->end;
    return SpeechOnsetNear(pauses, start, kOnsetWindowSeconds).value_or(start);
}
