#pragma once

#include "CRun.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

/// The sentences of the open lesson, keyed by their exact start text. The page fills it
/// while it renders a lesson; the engine walks it; the lesson data save enumerates it.
/// Enumeration follows the map's own order, not the lesson's.
class CSentenceTable
{
public:
    /// The ends of the sentences a subtitle script gives, seconds, the first sentence's
    /// first; the sentences created from now on (matched by their number) take them as
    /// their end adjust, so that each plays to the end of its cue. A cue that ends after
    /// the next sentence's start (overlapping cues) gives no correction. An empty list, for
    /// an LRC lesson, gives none.
    void SetScriptEnds(std::vector<double> ends) { m_scriptEnds = std::move(ends); }

    /// Registers one sentence; a record already stored under `start` is replaced.
    void CreateRun(const std::string& start, const std::string& end, const std::string& timeBefore,
                   const std::string& count, const std::string& number);

    /// Merges one stored sentence entry; an entry for no sentence of the lesson is ignored.
    /// The stored end adjust is the learner's own: it adds to what the script gives.
    void InitialiseRunFromXML(const std::string& time, const std::string& annotation,
                              const std::string& count, const std::string& endAdjust);

    /// Merges the stored start adjust (milliseconds) of one sentence; an entry for no
    /// sentence of the lesson is ignored.
    void InitialiseStartAdjustFromXML(const std::string& time, const std::string& startAdjust);

    /// Sets one sentence's end adjust (milliseconds); returns whether the sentence exists.
    bool SetEndAdjust(const std::string& start, const std::string& value);

    /// Empties the table and forgets the first start text.
    void ClearSentences();

    /// The record whose start text is exactly `text`, or nullptr.
    CRun* FindSentence(const std::string& text) const;

    /// The sentence after `run` (the one starting at its end text), or nullptr for the last.
    CRun* Next(const CRun& run) const { return FindSentence(run.m_endText); }

    /// The sentence before `run`; for the first sentence this is the last one.
    CRun* Previous(const CRun& run) const { return FindSentence(run.m_timeBeforeText); }

    /// The start text of the first record created since the last clear; "" when empty.
    const std::string& FirstStartText() const { return m_firstStartText; }

    std::size_t Count() const { return m_runs.size(); }

    /// Calls `visit` for every record, in no particular order.
    void ForEach(const std::function<void(CRun&)>& visit) const;

private:
    std::unordered_map<std::string, std::unique_ptr<CRun>> m_runs;
    std::string m_firstStartText;
    std::vector<double> m_scriptEnds;
};
