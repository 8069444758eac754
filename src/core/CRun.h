#pragma once

#include <string>

/// Plays start this much before a sentence's time and end this much before the next one's,
/// so that the first sound of a sentence is not cut (seconds).
constexpr double kSentenceLeadIn = 0.05;

/// One sentence of the open lesson: a timed line of its LRC text as the page renders it,
/// with what the engine needs to play it and what the lesson data file stores for it.
class CRun
{
public:
    /// Builds a record from the page's texts; the times and integers are read from them
    /// with the leading-number conversions. The annotation starts empty, the end adjust 0.
    CRun(const std::string& start, const std::string& end, const std::string& timeBefore,
         const std::string& count, const std::string& number);
    virtual ~CRun() = default;

    double m_timeBefore = 0;      ///< start of the sentence before, seconds
    double m_start = 0;           ///< where the sentence starts, seconds
    double m_end = 0;             ///< next sentence's start; for the last, 6000 (a script: its end)
    std::string m_startText;      ///< the sentence's key and the address of its elements
    std::string m_endText;        ///< the next sentence's key; for the last, the text of m_end
    std::string m_timeBeforeText; ///< the key of the sentence before (first: the last one)
    std::string m_annotation;     ///< the learner's note on this sentence
    int m_count = 0;              ///< the repetition count stored with the sentence
    int m_number = 0;             ///< position in the lesson, counting from 1
    int m_endAdjust = 0;          ///< correction of the end, milliseconds
    /// The part of m_endAdjust that the lesson's subtitle script gives (its cue's end); the
    /// lesson data file stores only the rest, the learner's own correction. 0 in an LRC
    /// lesson.
    int m_scriptEndAdjust = 0;
    bool m_hasScriptEnd = false; ///< the subtitle script gives this sentence's end
    /// Correction of the start, milliseconds from m_start: when not 0 the sentence starts
    /// there, and no longer where the end adjust of the sentence before puts it. The key
    /// (m_startText) stays the original start, so that the stored notes still find it.
    int m_startAdjust = 0;
};
