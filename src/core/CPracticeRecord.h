#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// One dictation answer checked: when (seconds since 1970) and its score, 0 to 1.
struct DictationScore
{
    std::int64_t time = 0;
    double score = 0;
};

/// What the learner did with one sentence of a lesson.
struct SentencePractice
{
    /// Passes heard to the sentence's end.
    int heard = 0;
    /// Takes of the learner's own voice recorded.
    int takes = 0;
    /// The sentence's takes kept on disk, newest first: their file names in the lesson's
    /// takes folder.
    std::vector<std::string> takeFiles;
    /// Every dictation answer checked, oldest first.
    std::vector<DictationScore> dictation;
    /// When the sentence was last practised (seconds since 1970); 0 never.
    std::int64_t lastPractised = 0;

    /// The best dictation score; -1 with no attempt.
    double BestScore() const;
};

/// The practice record of one lesson: each sentence's practice, keyed by its start text as
/// the lesson data file keys it, and the seconds practised on each day.
///
/// It is stored as a JSON document of its own format and version (see ToText()); a text
/// of another format, a newer version or values out of range is refused whole, so that a
/// file the program cannot read fully is never written over with less.
class CPracticeRecord
{
public:
    static constexpr const char* kFormatName = "vocarell-practice";
    static constexpr int kFormatVersion = 1;

    /// A pass of the sentence was heard to its end at `time`.
    void RecordHeard(const std::string& startText, std::int64_t time);
    /// A dictation answer for the sentence was checked at `time`; the score is kept
    /// within 0 to 1.
    void RecordDictation(const std::string& startText, double score, std::int64_t time);
    /// A take of the learner's voice was recorded for the sentence at `time`.
    void RecordTake(const std::string& startText, std::int64_t time);
    /// The lesson's takes were deleted: no sentence counts or keeps any.
    void ClearTakes();
    /// The sentence's takes kept on disk now, newest first. A sentence never practised
    /// gains an entry only when it keeps some. True when the list changed.
    bool SetTakeFiles(const std::string& startText, std::vector<std::string> names);
    /// Sets a sentence's practice as it was stored.
    void Put(const std::string& startText, SentencePractice practice);
    /// Adds practice time to a day ("YYYY-MM-DD").
    void AddPracticeSeconds(const std::string& day, double seconds);

    const std::map<std::string, SentencePractice>& Sentences() const { return m_sentences; }
    /// Seconds practised by day, "YYYY-MM-DD".
    const std::map<std::string, double>& SecondsPerDay() const { return m_days; }
    /// The practice of one sentence; nullptr when it was never practised.
    const SentencePractice* Find(const std::string& startText) const;
    bool Empty() const { return m_sentences.empty() && m_days.empty(); }

    /// The document that stores the record.
    std::string ToText() const;
    /// Reads a document ToText() wrote. False, with `error` in words fit for a message box,
    /// when the text is not such a document or holds what this version cannot take.
    static bool FromText(const std::string& text, CPracticeRecord& record, std::string& error);

private:
    SentencePractice& Sentence(const std::string& startText, std::int64_t time);

    std::map<std::string, SentencePractice> m_sentences;
    std::map<std::string, double> m_days;
};

/// The local calendar day of a time (seconds since 1970), as "YYYY-MM-DD".
std::string LocalDay(std::int64_t time);
