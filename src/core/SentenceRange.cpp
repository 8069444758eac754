#include "SentenceRange.h"

#include <algorithm>

SentenceRange SentenceRangeOf(const CSentenceTable& sentences, const CRun& run, double duration)
{
    // A start checked against the speech stays there; else the sentence before may have
    // moved its end, and with it this sentence's start.
    double offset = run.m_startAdjust / 1000.0;
    if (run.m_startAdjust == 0 && run.m_startText != sentences.FirstStartText())
    {
        if (const CRun* before = sentences.Previous(run))
            offset = before->m_endAdjust / 1000.0;
    }
    SentenceRange range;
    range.start = run.m_start - kSentenceLeadIn + offset;
    range.end = run.m_end - kSentenceLeadIn + run.m_endAdjust / 1000.0;
    if (duration > 0)
        range.end = std::min(range.end, duration);
    return range;
}
