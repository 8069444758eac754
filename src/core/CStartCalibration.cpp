/*
 * Shifts sentence starts to detected speech onsets by a millisecond adjust and remembers each
 * shift, so that Undo can find the sentence again by its start text and clear exactly what Apply
 * set.
 */
#include "CStartCalibration.h"

#include "CSentenceTable.h"

#include <cmath>

int CStartCalibration::Apply(CSentenceTable& sentences, const std::vector<SpeechPause>& pauses)
{
    std::vector<std::pair<std::string, int>> moved;
    sentences.ForEach(
        [&](CRun& run)
        {
            if (run.m_startAdjust != 0)
                return;
            const std::optional<double> onset = SpeechOnsetNear(pauses, run.m_start);
            if (!onset)
                return;
            // A start never passes a neighbour's: the onset then belongs to that sentence.
            const bool first = run.m_startText == sentences.FirstStartText();
            if ((!first && *onset <= run.m_timeBefore) || *onset >= run.m_end)
                return;
            // Seconds become whole milliseconds: a start of 12.0 with its onset at 12.135 gives
            // 135, and an onset 0.2 ms away rounds to 0 and is no move.
            const int correction = static_cast<int>(std::lround((*onset - run.m_start) * 1000));
            if (correction == 0)
                return;
            run.m_startAdjust = correction;
            moved.emplace_back(run.m_startText, correction);
        });
    // A second run adds to what the first moved: both are taken back together.
    m_moved.insert(m_moved.end(), moved.begin(), moved.end());
    return static_cast<int>(moved.size());
}

int CStartCalibration::Undo(CSentenceTable& sentences)
{
    int reset = 0;
    for (const auto& move : m_moved)
    {
        CRun* run = sentences.FindSentence(move.first);
        // An adjust that differs from the remembered one was changed after Apply, so it stays.
        if (run && run->m_startAdjust == move.second)
        {
            run->m_startAdjust = 0;
            ++reset;
        }
    }
    m_moved.clear();
    return reset;
}
