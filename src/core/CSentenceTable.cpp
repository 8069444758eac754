#include "CSentenceTable.h"

#include "TextForms.h"

#include <algorithm>
#include <cmath>

void CSentenceTable::CreateRun(const std::string& start, const std::string& end,
                               const std::string& timeBefore, const std::string& count,
                               const std::string& number)
{
    if (m_firstStartText.empty())
        m_firstStartText = start;
    auto run = std::make_unique<CRun>(start, end, timeBefore, count, number);
    const int index = run->m_number - 1;
    if (index >= 0 && static_cast<std::size_t>(index) < m_scriptEnds.size())
    {
        // A play stops the lead-in before the next start, moved by the correction: a
        // correction of (cue end - next start + lead-in) stops it at the cue's end. A cue
        // that runs into the next one ends as an LRC sentence does, so that the next
        // sentence's start, which moves with this end, is not cut.
        const double end = m_scriptEnds[static_cast<std::size_t>(index)];
        const double correction =
            end > run->m_end ? 0.0 : (end - run->m_end + kSentenceLeadIn) * 1000;
        run->m_scriptEndAdjust = static_cast<int>(std::lround(std::max(correction, -1e9)));
        run->m_endAdjust = run->m_scriptEndAdjust;
        run->m_hasScriptEnd = true;
    }
    m_runs[start] = std::move(run);
}

void CSentenceTable::InitialiseRunFromXML(const std::string& time, const std::string& annotation,
                                          const std::string& count, const std::string& endAdjust)
{
    CRun* run = FindSentence(time);
    if (!run)
        return;
    run->m_count = LeadingInt(count);
    run->m_annotation = annotation;
    run->m_endAdjust = run->m_scriptEndAdjust + LeadingInt(endAdjust);
}

void CSentenceTable::InitialiseStartAdjustFromXML(const std::string& time,
                                                  const std::string& startAdjust)
{
    if (CRun* run = FindSentence(time))
        run->m_startAdjust = LeadingInt(startAdjust);
}

bool CSentenceTable::SetEndAdjust(const std::string& start, const std::string& value)
{
    CRun* run = FindSentence(start);
    if (!run)
        return false;
    run->m_endAdjust = LeadingInt(value);
    return true;
}

void CSentenceTable::ClearSentences()
{
    m_firstStartText.clear();
    m_runs.clear();
}

CRun* CSentenceTable::FindSentence(const std::string& text) const
{
    auto found = m_runs.find(text);
    return found == m_runs.end() ? nullptr : found->second.get();
}

void CSentenceTable::ForEach(const std::function<void(CRun&)>& visit) const
{
    for (const auto& entry : m_runs)
        visit(*entry.second);
}
