#pragma once

#include "SpeechPauses.h"

#include <string>
#include <utility>
#include <vector>

class CSentenceTable;

/// Moves the ends of a lesson's sentences to the pauses found in its recording, and takes
/// the moves back. Only sentences whose end correction is still 0 and whose end no subtitle
/// script gives are moved, and never the last sentence (no sentence follows it): what the
/// learner corrected stays as it is.
class CEndCalibration
{
public:
    /// Sets the end correction of every sentence of `sentences` that may be moved and has a
    /// pause near the next sentence's start (SnappedSentenceEnd), so that its play stops
    /// there. Returns how many were moved; they are remembered for Undo.
    int Apply(CSentenceTable& sentences, const std::vector<SpeechPause>& pauses);

    /// Sets the end correction of each sentence the last Apply moved back to 0, unless the
    /// learner has changed it since. Returns how many were set back.
    int Undo(CSentenceTable& sentences);

    /// Whether a move is remembered that Undo can take back.
    bool CanUndo() const { return !m_moved.empty(); }
    /// Forgets the moves (another lesson was opened).
    void Forget() { m_moved.clear(); }

private:
    /// Start text and the correction set, of each sentence moved.
    std::vector<std::pair<std::string, int>> m_moved;
};
