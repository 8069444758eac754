#pragma once

#include <set>
#include <string>
#include <vector>

/// A lesson's data document (its ".run" file) read as the lesson page reads it when it
/// opens the lesson, for what works on a lesson without the page: its translation, its new
/// words and the stored entry of each sentence.
class CRunFileReader
{
public:
    /// One sentence's stored entry as the page hands it to the host.
    struct Entry
    {
        std::string time;
        std::string note;
        std::string count;
        std::string endAdjust;
    };

    /// Reads the document's text; false (and nothing read) when the page could not use it:
    /// not well-formed, its root not "Data", or declaring entities.
    bool Read(const std::string& text);

    /// The whole-lesson translation as stored ("" for none).
    const std::string& Translation() const { return m_translation; }
    /// The translation with its lines numbered as the page numbers them for the host ("1.",
    /// "2." by each non-empty line's place, each line ending in CR LF); "" for none.
    std::string NumberedTranslation() const;
    /// The lesson's new words, one a line.
    const std::string& NewWords() const { return m_newWords; }
    /// The entries of the sentences whose keys are `times`, in the file's order. Entries
    /// that share a time reach the sentence as one: the first entry's count and end
    /// adjust, and the notes of all of them, one under the other.
    std::vector<Entry> EntriesFor(const std::set<std::string>& times) const;

private:
    std::string m_translation;
    std::string m_newWords;
    std::vector<Entry> m_entries;
};
