/*
 * Keeps what is typed in dictation under the open lesson's script path and the sentence's start
 * text, and hands it to the page as JSON. The page reports through Typed, Check and LineAt; it
 * gets the stored answers back when dictation is switched on or a lesson is rendered, and a single
 * result after a check. Sentences are found by comparing start texts exactly, so page, engine and
 * lesson must spell them the same way.
 */
#include "CDictation.h"

#include "CClickToReadEngine.h"
#include "CCommandTable.h"
#include "CLessonPage.h"
#include "COpenLesson.h"
#include "CommandIds.h"
#include "DictationCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace
{
std::string Dump(const nlohmann::json& value)
{
    // Text that is no valid UTF-8 is shown with replacement characters, never refused.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace

CDictation::CDictation(const DictationParts& parts) : m_parts(parts)
{
    m_parts.commands.Add(
        ID_DICTATION, [this] { Toggle(); }, {}, [this] { return m_on; });
    // A lesson rendered while dictation is on comes covered, with what was typed in it.
    m_parts.lesson.WhenRendered(
        [this]
        {
            if (m_on)
                m_parts.page.SetDictation(true, AnswersJson());
        });
    // A sentence the learner chose takes the answer line along, even from an answer not
    // checked yet; one the lesson moved on to by itself leaves that to the page.
    m_eventListener = m_parts.engine.Events().Add(
        [this](const EngineEvent& event)
        {
            if (m_on && event.kind == EngineEvent::Kind::SentenceStarted && !event.movedOnItsOwn)
                m_parts.page.FollowDictationLine();
        });
}

CDictation::~CDictation()
{
    // The listener captures this, so it must be gone before the object is.
    m_parts.engine.Events().Remove(m_eventListener);
}

void CDictation::Toggle()
{
    m_on = !m_on;
    m_parts.page.SetDictation(m_on, m_on ? AnswersJson() : std::string());
    if (m_parts.coverTranslation)
        m_parts.coverTranslation(m_on);
    // With no line start, ReplaySentenceBeingWritten declines until LineAt reports one again.
    if (!m_on)
        m_lineStart.clear();
}

bool CDictation::ReplaySentenceBeingWritten()
{
    // Having no current sentence counts as having moved on, so the replay still goes ahead.
    const CRun* current = m_parts.engine.CurrentSentence();
    if (!m_on || m_lineStart.empty() || !m_parts.lesson.IsOpen() ||
        (current && current->m_startText == m_lineStart))
        return false;
    // The line start may stem from another lesson; one the open lesson lacks is not played.
    const auto& sentences = m_parts.lesson.Sentences().Sentences();
    if (std::none_of(sentences.begin(), sentences.end(),
                     [this](const auto& sentence) { return sentence.time == m_lineStart; }))
        return false;
    m_parts.engine.SetPlayPosition(m_lineStart);
    return true;
}

CDictation::LessonAnswers& CDictation::OpenLessonAnswers()
{
    return m_answers[m_parts.lesson.ScriptPath()];
}

std::string CDictation::AnswersJson()
{
    nlohmann::json answers = nlohmann::json::object();
    for (const auto& [start, answer] : OpenLessonAnswers())
    {
        nlohmann::json entry = {{"answer", answer.text}};
        // The result is kept as JSON text and parsed here so that it nests as a value, not as a
        // quoted string.
        if (!answer.result.empty())
            entry["result"] = nlohmann::json::parse(answer.result, nullptr, false);
        answers[start] = std::move(entry);
    }
    return Dump(answers);
}

void CDictation::Typed(const std::string& startText, const std::string& answer)
{
    // Only the text changes: the result of an earlier check stays until the next one.
    if (m_parts.lesson.IsOpen())
        OpenLessonAnswers()[startText].text = answer;
}

void CDictation::Check(const std::string& startText, const std::string& answer)
{
    if (!m_on || !m_parts.lesson.IsOpen())
        return;
    const auto& sentences = m_parts.lesson.Sentences().Sentences();
    for (std::size_t k = 0; k < sentences.size(); ++k)
    {
        if (sentences[k].time != startText)
            continue;
        const DictationResult result = CheckDictation(sentences[k].text, answer);
        Answer& kept = OpenLessonAnswers()[startText];
        kept.text = answer;
        kept.result = DictationResultJson(result);
        m_parts.page.ShowDictationResult(startText, kept.result);
        // Sentences are numbered from 1 here: a match at k = 2 is reported as 3.
        m_attempts.Notify({startText, static_cast<int>(k) + 1, result.score});
        return;
    }
}
