/*
 * Turns the page's texts into numbers and keeps the key texts unchanged, since the sentence table
 * matches them character by character.
 */
#include "CRun.h"

#include "TextForms.h"

CRun::CRun(const std::string& start, const std::string& end, const std::string& timeBefore,
           const std::string& count, const std::string& number)
    : m_timeBefore(LeadingDouble(timeBefore)), m_start(LeadingDouble(start)),
      m_end(LeadingDouble(end)), m_startText(start), m_endText(end), m_timeBeforeText(timeBefore),
      m_count(LeadingInt(count)), m_number(LeadingInt(number))
{
}
