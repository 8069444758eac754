#pragma once

#include "CClickToReadEngine.h"
#include "CEngineTimers.h"
#include "CSentenceTable.h"
#include "IEnginePage.h"
#include "ISentenceNotes.h"

struct SampleLesson;

/// A click-to-read engine on a given player, with no page and no notes pane and its timer
/// ticks run at once: the engine's timing on a real player, outside the program's window.
class CStandaloneEngine
{
public:
    explicit CStandaloneEngine(IPlayer& player);

    /// Fills the sentence table with the sample lesson and loads its recording (set
    /// auto-play first: loading may start the first sentence).
    void LoadSampleLesson(const SampleLesson& lesson);

    CSentenceTable sentences;

private:
    class CNoPage : public IEnginePage
    {
    public:
        void SetRemoveUnderline(const std::string&, bool) override {}
    };
    class CNoNotes : public ISentenceNotes
    {
    public:
        void ShowSentenceNotes(int, const std::string&) override {}
        std::string AnnotationText() override { return ""; }
    };
    CNoPage m_page;
    CNoNotes m_notes;
    CEngineTimers m_timers;

public:
    CClickToReadEngine engine;
};
