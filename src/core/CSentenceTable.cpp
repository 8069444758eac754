#include "CSentenceTable.h"

#include "TextForms.h"

void CSentenceTable::CreateRun(const std::string& start, const std::string& end,
                               const std::string& timeBefore, const std::string& count,
                               const std::string& number)
{
    if (m_firstStartText.empty())
        m_firstStartText = start;
    m_runs[start] = std::make_unique<CRun>(start, end, timeBefore, count, number);
}

void CSentenceTable::InitialiseRunFromXML(const std::string& time, const std::string& annotation,
                                          const std::string& count, const std::string& endAdjust)
{
    CRun* run = FindSentence(time);
    if (!run)
        return;
    run->m_count = LeadingInt(count);
    run->m_annotation = annotation;
    run->m_endAdjust = LeadingInt(endAdjust);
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
