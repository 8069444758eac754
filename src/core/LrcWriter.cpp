/*
 * Writes sentences and their start times as LRC lines in one pass, carrying the last written
 * hundredth forward to keep the tags rising.
 */
#include "LrcWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string LrcFromStarts(const std::vector<std::string>& sentences,
                          const std::vector<double>& starts)
{
    std::string lrc;
    long long previous = -1;
    const std::size_t count = std::min(sentences.size(), starts.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        long long hundredths = std::llround(std::max(0.0, starts[i]) * 100);
        // Starts 1.001 and 1.004 both round to 100, so the second becomes 101; the initial -1 lets
        // the first be 0.
        hundredths = std::max(hundredths, previous + 1);
        previous = hundredths;
        char tag[32];
        // Minutes go past 59 rather than into hours: LRC has no hours.
        std::snprintf(tag, sizeof tag, "[%02lld:%02lld.%02lld]", hundredths / 6000,
                      hundredths / 100 % 60, hundredths % 100);
        lrc += tag;
        lrc += sentences[i];
        lrc += '\n';
    }
    return lrc;
}
