#include "CEndCalibration.h"

#include "CSentenceTable.h"

#include <cmath>

int CEndCalibration::Apply(CSentenceTable& sentences, const std::vector<SpeechPause>& pauses)
{
    std::vector<std::pair<std::string, int>> moved;
    sentences.ForEach(
        [&](CRun& run)
        {
            if (run.m_endAdjust != 0 || run.m_hasScriptEnd || !sentences.Next(run))
                return;
            const std::optional<double> end = SnappedSentenceEnd(pauses, run.m_start, run.m_end);
            if (!end)
                return;
            // A play stops the lead-in before the next start, moved by the correction.
            const int correction =
                static_cast<int>(std::lround((*end - run.m_end + kSentenceLeadIn) * 1000));
            if (correction == 0)
                return;
            run.m_endAdjust = correction;
            moved.emplace_back(run.m_startText, correction);
        });
    // A second run adds to what the first moved: both are taken back together.
    m_moved.insert(m_moved.end(), moved.begin(), moved.end());
    return static_cast<int>(moved.size());
}

int CEndCalibration::Undo(CSentenceTable& sentences)
{
    int reset = 0;
    for (const auto& move : m_moved)
    {
        CRun* run = sentences.FindSentence(move.first);
        if (run && run->m_endAdjust == move.second)
        {
            run->m_endAdjust = 0;
            ++reset;
        }
    }
    m_moved.clear();
    return reset;
}
