#pragma once

#include "CRun.h"
#include "CSentenceTable.h"

/// A stretch of the recording, seconds.
struct SentenceRange
{
    double start = 0;
    double end = 0;

    bool operator==(const SentenceRange& other) const
    {
        return start == other.start && end == other.end;
    }
};

/// The duration to give SentenceRangeOf() for a recording not open yet.
constexpr double kDurationNotKnown = 0;

/// The stretch of the recording that playing `run`, a sentence of `sentences`, sounds.
///
/// It starts the lead-in before the sentence's time, moved by the end adjust of the
/// sentence before (the first sentence's start never moves), or by its own start adjust
/// when it has one, which takes the place of that. It ends the lead-in before
/// the next sentence's time, moved by its own end adjust, which a subtitle script sets to
/// the cue's end; the last sentence's end is its script's (far past any recording in an
/// LRC lesson). A play halts at the recording's end too: with `duration` known (above 0)
/// the end is never past it; with it unknown, the end is the script's alone.
SentenceRange SentenceRangeOf(const CSentenceTable& sentences, const CRun& run, double duration);
