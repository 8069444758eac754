// Checking a dictation answer against its sentence: what counts as the same word, and how
// the answer's words line up with the sentence's.
#include "DictationCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace
{
/// The pieces in one line: right words as they are, wrong ones as "[word/typed]",
/// missing ones as "(word)", extra ones as "-word-", the sentence's other text as it is.
std::string Marked(const DictationResult& result)
{
    std::string line;
    for (const DictationPiece& piece : result.pieces)
    {
        switch (piece.kind)
        {
        case DictationPiece::Kind::Text:
        case DictationPiece::Kind::Right:
            line += piece.text;
            break;
        case DictationPiece::Kind::Wrong:
            line += "[" + piece.text + "/" + piece.typed + "]";
            break;
        case DictationPiece::Kind::Missing:
            line += "(" + piece.text + ")";
            break;
        case DictationPiece::Kind::Extra:
            // An extra word has no counterpart in the sentence, so what was typed is in text; only
            // a wrong word uses typed.
            line += "-" + piece.text + "-";
            break;
        }
    }
    return line;
}

// One sentence and answer with the expected result: marked is compared with what Marked() returns,
// and what names the row when a check fails.
struct Case
{
    const char* what;
    const char* sentence;
    const char* answer;
    const char* marked;
    int right;
    int words;
};

const Case kCases[] = {
    {"punctuation and case", "Hello, World! How are you?", "hello world how are you",
     "Hello, World! How are you?", 5, 5},
    {"extra spaces and full-width forms", "Good morning, Tom.",
     "  \xEF\xBC\xA7\xEF\xBD\x8F\xEF\xBD\x8F\xEF\xBD\x84   morning\xE3\x80\x80tom\xEF\xBC\x8E ",
     "Good morning, Tom.", 3, 3},
    {"typographic and straight apostrophes", "I don\xE2\x80\x99t know.", "i don't know",
     "I don\xE2\x80\x99t know.", 3, 3},
    {"a contraction is one word", "I don't know.", "I do not know", "I [don't/do] -not-know.", 2,
     3},
    {"quotes around a word are no part of it", "She said 'yes'.",
     "she said \xE2\x80\x98yes\xE2\x80\x99", "She said 'yes'.", 3, 3},
    {"group separators of numbers", "It costs 1,000 dollars.", "it costs 1000 dollars",
     "It costs 1,000 dollars.", 4, 4},
    {"a decimal point stays", "Add 3.5 cups.", "add 35 cups", "Add [3.5/35] cups.", 2, 3},
    {"full-width digits", "Room 42.", "room \xEF\xBC\x94\xEF\xBC\x92", "Room 42.", 2, 2},
    {"a number in words is another word", "I have 3 cats.", "I have three cats",
     "I have [3/three] cats.", 3, 4},
    {"Chinese character by character",
     "\xE6\x88\x91\xE5\x96\x9C\xE6\xAC\xA2\xE4\xBD\xA0\xE3\x80\x82",
     "\xE6\x88\x91\xE5\x96\x9C\xE4\xBD\xA0",
     "\xE6\x88\x91\xE5\x96\x9C(\xE6\xAC\xA2)\xE4\xBD\xA0\xE3\x80\x82", 3, 4},
    {"Chinese and Latin mixed", "\xE6\x88\x91\xE6\x9C\x89 3 \xE4\xB8\xAA apple",
     "\xE6\x88\x91 \xE6\x9C\x89 3\xE4\xB8\xAA Apple",
     "\xE6\x88\x91\xE6\x9C\x89 3 \xE4\xB8\xAA apple", 5, 5},
    {"an empty answer", "See you later.", "", "(See) (you) (later).", 0, 3},
    {"an answer of punctuation only", "See you later.", " ,.!? ", "(See) (you) (later).", 0, 3},
    {"extra words", "I like tea.", "well I really like tea too", "-well-I -really-like tea-too-.",
     3, 3},
    {"missing words", "The quick brown fox jumps.", "the fox jumps",
     "The (quick) (brown) fox jumps.", 3, 5},
    {"a wrong word", "The quick brown fox.", "the quick red fox", "The quick [brown/red] fox.", 3,
     4},
    {"swapped words keep the most right", "I am here.", "I here am", "I -here-am (here).", 2, 3},
    {"markup typed as an answer is text", "Say hi and go.", "<b>hi</b> & <i>",
     "[Say/b] hi [and/b] [go/i].", 1, 4},
    {"a sentence without words", "\xE2\x99\xAA", "la la", "-la--la-\xE2\x99\xAA", 0, 0},
    {"Greek and Cyrillic case",
     "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xD0\x9C\xD0\xB8\xD1\x80",
     "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xD0\xBC\xD0\xB8\xD1\x80",
     "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xD0\x9C\xD0\xB8\xD1\x80", 2,
     2},
    {"broken bytes in the answer", "Hello there.", "hello \xFF\xFE there", "Hello there.", 2, 2},
};
} // namespace

TEST(DictationCheck, MarksEachSentenceWordAndEveryExtraAnswerWord)
{
    for (const Case& c : kCases)
    {
        const DictationResult result = CheckDictation(c.sentence, c.answer);
        EXPECT_EQ(Marked(result), c.marked) << c.what;
        EXPECT_EQ(result.right, c.right) << c.what;
        EXPECT_EQ(result.words, c.words) << c.what;
        // A sentence without words counts as fully right, whatever was typed; this also avoids
        // dividing zero by zero.
        const double score = c.words == 0 ? 1.0 : double(c.right) / c.words;
        EXPECT_DOUBLE_EQ(result.score, score) << c.what;
    }
}

TEST(DictationCheck, AFiveHundredWordSentenceChecksQuickly)
{
    std::string sentence;
    std::string answer;
    for (int k = 0; k < 500; ++k)
    {
        // Only 37 different words are used, so each comes back many times and the check has many
        // possible pairings to choose from.
        const std::string word = "word" + std::to_string(k % 37);
        sentence += word + (k % 10 == 9 ? ", " : " ");
        // Every seventh word is wrong and every eleventh is left out.
        if (k % 11 != 5)
            answer += (k % 7 == 3 ? "other" : word) + " ";
    }
    // A steady clock is used because a change of the system time must not affect the measured
    // span.
    const auto start = std::chrono::steady_clock::now();
    const DictationResult result = CheckDictation(sentence, answer);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.words, 500);
    int missing = 0;
    int wrong = 0;
    for (const DictationPiece& piece : result.pieces)
    {
        missing += piece.kind == DictationPiece::Kind::Missing;
        wrong += piece.kind == DictationPiece::Kind::Wrong;
    }
    // The answer has 500 - 45 = 455 words. Exactly 45 missing means that each of them was paired
    // with a word of the sentence and none was left over as extra.
    EXPECT_EQ(missing, 45);
    // Every word of the sentence must end as exactly one of right, missing or wrong.
    EXPECT_EQ(result.right + missing + wrong, 500);
    // A lower bound, because some wrong words fall on places that are left out anyway, which
    // leaves more words right.
    EXPECT_GE(result.right, 500 - 45 - 72);
    // Generous: a check takes a few milliseconds; this catches a slip into much worse.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 2000);
}

TEST(DictationCheck, AnAnswerFarLongerThanTheSentenceStaysBounded)
{
    std::string answer;
    // The answer is 200000 times the same word against a sentence of two. Only one "yes" can be
    // right and nothing matches "no", so the result is 1 of 2 however the rest is handled.
    for (int k = 0; k < 200000; ++k)
        answer += "yes ";
    const DictationResult result = CheckDictation("yes no", answer);
    EXPECT_EQ(result.right, 1);
    EXPECT_EQ(result.words, 2);
}
