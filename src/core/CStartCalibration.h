#pragma once

#include "SpeechPauses.h"

#include <string>
#include <utility>
#include <vector>

class CSentenceTable;

/// Moves the starts of a lesson's sentences to the speech onsets found in its recording, and
/// takes the moves back. A moved start is kept as the sentence's start adjust: its key, and
/// with it the notes stored under it, stay the script's start. Only sentences whose start
/// adjust is still 0 are moved: a start corrected before stays as it is. The end adjusts are
/// left alone.
class CStartCalibration
{
public:
    /// Sets the start adjust of every sentence of `sentences` that may be moved and has an
    /// onset near its start (SpeechOnsetNear) after the start of the sentence before and
    /// before the start of the sentence after, so that its play starts there, with the
    /// usual lead-in. Returns how many were moved; they are remembered for Undo.
    int Apply(CSentenceTable& sentences, const std::vector<SpeechPause>& pauses);

    /// Sets the start adjust of each sentence the last Apply moved back to 0, unless it has
    /// changed since. Returns how many were set back.
    int Undo(CSentenceTable& sentences);

    /// Whether a move is remembered that Undo can take back.
    bool CanUndo() const { return !m_moved.empty(); }
    /// Forgets the moves (another lesson was opened).
    void Forget() { m_moved.clear(); }

private:
    /// Start text and the correction set, of each sentence moved.
    std::vector<std::pair<std::string, int>> m_moved;
};
