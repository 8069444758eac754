/*
 * Judges from the alignment's figures whether a text belongs to a recording and where its unspoken
 * end begins.
 */
#include "AlignmentMatch.h"

namespace
{
double Ratio(double inOrder, double reversed)
{
    // With nothing to compare against, 1.0 counts as no match, being above kMatchingRatio.
    return reversed > 0 ? inOrder / reversed : 1.0;
}
} // namespace

bool TextMatchesSpeech(const std::vector<SentenceMatch>& matches)
{
    double inOrder = 0, reversed = 0;
    for (const SentenceMatch& match : matches)
    {
        inOrder += match.inOrder;
        reversed += match.reversed;
    }
    return !matches.empty() && Ratio(inOrder, reversed) < kMatchingRatio;
}

std::size_t FirstMissingAtEnd(const std::vector<SentenceMatch>& matches)
{
    std::size_t first = matches.size();
    if (matches.empty())
        return first;
    std::size_t frames = 0;
    const std::size_t lastMet = matches.back().lastMet;
    for (std::size_t k = matches.size(); k-- > 0;)
    {
        frames += matches[k].frames;
        const std::size_t met =
            lastMet >= matches[k].firstMet ? lastMet - matches[k].firstMet + 1 : 1;
        // Four sentences of 1000 frames met within 400 qualify, as 1000 >= 2.5 * 400. The loop
        // goes on, so the longest such run wins.
        if (matches.size() - k >= kLeastMissingSentences &&
            static_cast<double>(frames) >= kMissingSpeed * static_cast<double>(met))
            first = k;
    }
    return first;
}
