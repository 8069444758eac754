#pragma once

#include "SentenceRange.h"

#include <optional>
#include <string>
#include <vector>

class CSentenceTable;
struct LessonScript;

/// The sentences of the open lesson as the page renders them, read once when it opens:
/// an LRC text as LrcReader reads it, a subtitle script's cues from the lines the host
/// writes for them (ScriptLyricText) as the page reads those. Find, copy and whatever
/// works on single sentences read them here rather than reading the script again.
class CLessonSentences
{
public:
    struct Sentence
    {
        /// The start in seconds.
        double start = 0;
        /// The start as the page writes it: the sentence's key in the sentence table.
        std::string time;
        /// The text as the page shows it, its lines one under the other.
        std::string text;
        /// The translation line the page shows under it; "" for none.
        std::string translation;
    };

    /// The notes are the ones `notes` holds for each sentence's key, as the learner edits
    /// them.
    explicit CLessonSentences(const CSentenceTable& notes) : m_notes(notes) {}

    /// Reads the sentences of `script`, without translation lines.
    void Read(const LessonScript& script);
    /// Pairs the lines of `translation` with the sentences by their place, as the page
    /// does when it renders a lesson with the translation OpenCreateXMLMp3Data gave (its
    /// lines numbered "1.", "2." and so on); "" takes the lines away.
    void SetTranslation(const std::string& translation);
    /// Forgets every sentence.
    void Clear() { m_sentences.clear(); }

    /// The sentences in the order the page lists them.
    const std::vector<Sentence>& Sentences() const { return m_sentences; }
    /// The learner's note on `sentence` as it is now; "" when it has none.
    std::string Note(const Sentence& sentence) const;
    /// The stretch of the recording that playing `sentence` sounds, as the engine plays it
    /// now (with the end adjusts in force), for a recording of `duration` seconds
    /// (kDurationNotKnown for one not open); none when the table does not hold it.
    std::optional<SentenceRange> Range(const Sentence& sentence, double duration) const;

    /// The sentences of `script` as the page renders them, without translation lines.
    static std::vector<Sentence> ReadScript(const LessonScript& script);
    /// The time text the page ends the last sentence of `script` at: a subtitle script's
    /// last cue end, as the host writes it; "" for an LRC text or a script without one.
    static std::string ScriptEndText(const LessonScript& script);
    /// The translation lines the page shows under the sentences, in their order, for the
    /// numbered `translation`.
    static std::vector<std::string> TranslationLines(const std::string& translation);

private:
    const CSentenceTable& m_notes;
    std::vector<Sentence> m_sentences;
};
