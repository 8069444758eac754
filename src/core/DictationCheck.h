#pragma once

#include <string>
#include <vector>

/// One piece of a checked sentence, in the order the page shows them: the sentence's own
/// text between its words, each of its words marked, and the answer's extra words where
/// they were typed.
struct DictationPiece
{
    enum class Kind
    {
        Text,    ///< spaces and punctuation of the sentence, shown as they are
        Right,   ///< a sentence word the answer has
        Wrong,   ///< a sentence word the answer has another word in place of (`typed`)
        Missing, ///< a sentence word the answer lacks
        Extra,   ///< an answer word the sentence lacks, shown struck through
    };
    Kind kind = Kind::Text;
    /// The sentence's own text, or for an extra word the answer's.
    std::string text;
    /// For a wrong word, what the learner typed in its place.
    std::string typed;
};

/// A dictation answer checked against its sentence.
struct DictationResult
{
    std::vector<DictationPiece> pieces;
    /// How many words the sentence has, and how many of them the answer has right.
    int words = 0;
    int right = 0;
    /// The share of the sentence's words right, 0 to 1; 1 for a sentence without words.
    double score = 1;
};

/// Checks a dictation `answer` against `sentence` word by word.
///
/// Words are compared ignoring case, punctuation, full-width forms and spaces; typographic
/// apostrophes count as the straight one, which stays inside a word ("don't"). Chinese
/// and Japanese text is compared character by character. A number is one word whatever
/// its group separators ("1,000" is "1000"); a decimal point stays ("3.5"), and a number
/// written in words is another word. The answer's words are aligned to the sentence's
/// with the fewest edits, so that each sentence word is right, wrong or missing and each
/// answer word left over is extra.
DictationResult CheckDictation(const std::string& sentence, const std::string& answer);

/// The result as the page shows it: a JSON object {"score", "right", "words", "pieces"},
/// each piece {"k": "text", "right", "wrong", "missing" or "extra", "t": its text, "typed":
/// what was typed in place of a wrong word}.
std::string DictationResultJson(const DictationResult& result);

/// The words of `text` as CheckDictation compares them (folded), in order.
std::vector<std::string> DictationWords(const std::string& text);
