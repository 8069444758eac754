/*
 * Ties the timers to the engine they tick, and fills the sentence table before loading the
 * recording, as loading may already start a sentence.
 */
#include "CStandaloneEngine.h"

#include "SampleLesson.h"

CStandaloneEngine::CStandaloneEngine(IPlayer& player)
    : m_timers([](std::function<void()> work) { work(); }, [this](int id) { engine.OnTimer(id); }),
      engine(sentences, player, m_page, m_notes, m_timers)
{
}

void CStandaloneEngine::LoadSampleLesson(const SampleLesson& lesson)
{
    FillSentenceTable(lesson, sentences);
    engine.LoadRecording(lesson.mp3Path, "示例", "Sally's First Train Ride");
}
