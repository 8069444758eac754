/*
 * Marks a typed answer against its sentence, word by word. Both texts go through ValidUtf8, are
 * decoded into code points and cut into words, each with a folded key for comparing and a byte
 * range for showing. An edit matrix over the keys finds the cheapest alignment, and a walk back
 * through its recorded steps marks the sentence's words and collects the extra ones. The pieces
 * are then cut from the sentence and answer by those byte ranges, so the learner sees the original
 * spelling while the comparison sees the folded one.
 */
#include "DictationCheck.h"

#include "UnicodeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace
{
/// One code point of a text with the bytes it takes there.
struct CodePoint
{
    char32_t value;
    std::size_t begin;
    std::size_t end;
};

// Relies on callers having passed the text through ValidUtf8: the length comes from the lead byte
// alone and continuation bytes are not checked. The bounds keep a sequence cut short at the end
// inside the string.
std::vector<CodePoint> Decode(const std::string& text)
{
    std::vector<CodePoint> points;
    std::size_t at = 0;
    while (at < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The bytes C3 A9 give length 2, and (0x03 << 6) | 0x29 makes 0xE9.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
        for (std::size_t k = 1; k < length && at + k < text.size(); ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
        const std::size_t end = std::min(text.size(), at + length);
        points.push_back({value, at, end});
        at = end;
    }
    return points;
}

/// Lower case for the scripts learners dictate in most: Latin, Greek and Cyrillic.
char32_t Lower(char32_t c)
{
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    if (c >= 0x100 && c < 0x180)
    {
        if (c == 0x130)
            return 'i';
        if (c == 0x178)
            return 0xFF;
        // Capitals and small letters alternate in this block, but which of the two is even changes
        // along the way: 0x100 becomes 0x101, while 0x141 becomes 0x142. Characters outside both
        // runs stay as they are.
        const bool evenUpper = (c < 0x138) || (c >= 0x14A && c < 0x178);
        const bool oddUpper = (c >= 0x139 && c < 0x149) || (c >= 0x179 && c < 0x17F);
        if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1))
            return c + 1;
        return c;
    }
    if (c >= 0x1E00 && c < 0x1F00 && c % 2 == 0)
        return c + 1;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 32;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 63;
    // The final sigma becomes the ordinary one, so a word matches whichever form was typed.
    if (c == 0x3C2)
        return 0x3C3;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

/// The code point as it is compared: full-width forms as their ordinary ones, every
/// apostrophe as the straight one, lower case.
char32_t Fold(char32_t c)
{
    // This comes before the switch so that a full-width form gets the same treatment as its
    // ordinary one: 0xFF21 becomes 'A' and then 'a', and 0xFF40 becomes the backquote and then the
    // straight apostrophe.
    if (c >= 0xFF01 && c <= 0xFF5E)
        c -= 0xFEE0;
    else if (c == 0x3000)
        c = ' ';
    switch (c)
    {
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x02BC:
    case 0x2032:
    case '`':
        return '\'';
    default:
        return Lower(c);
    }
}

/// Chinese characters and kana: each is a word of its own.
bool IsIdeograph(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF && c != 0x30FB) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F) ||
           (c >= 0x20000 && c <= 0x3134F);
}

bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

/// Letters, digits and marks of scripts that put spaces between words; punctuation,
/// symbols and spaces are not.
bool IsWordCharacter(char32_t c)
{
    if (c < 0x80)
        return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c < 0xC0)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7)
        return false;
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
        (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xFE10 && c <= 0xFE6F) ||
        (c >= 0xFF00 && c <= 0xFF65) || c >= 0xFFF0)
        return false;
    // What no range above has ruled out counts as a letter, so accents and scripts not listed here
    // still form words. Ideographs are refused because Words cuts them singly.
    return !IsIdeograph(c) && c < 0x1F000;
}

/// One word of a text: its bytes there and its folded form.
struct Word
{
    std::size_t begin;
    std::size_t end;
    std::string key;
};

// Points and folded values share one index, so a decision made on a folded character can be turned
// back into bytes of `text`.
std::vector<Word> Words(const std::string& text)
{
    const std::vector<CodePoint> points = Decode(text);
    std::vector<char32_t> folded(points.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        folded[k] = Fold(points[k].value);
    // Past the end this gives 0, which is neither a word character nor a digit, so looking ahead
    // from the last character needs no check of its own.
    const auto at = [&](std::size_t k) { return k < folded.size() ? folded[k] : 0; };

    std::vector<Word> words;
    std::size_t k = 0;
    while (k < points.size())
    {
        const char32_t c = folded[k];
        if (IsIdeograph(c))
        {
            std::string key;
            AppendUtf8(key, c);
            words.push_back({points[k].begin, points[k].end, key});
            ++k;
            continue;
        }
        if (!IsWordCharacter(c))
        {
            ++k;
            continue;
        }
        // The character at k is known to be a word character, so the loop below takes at least one
        // and the key is not empty.
        Word word{points[k].begin, points[k].end, ""};
        for (; k < points.size(); ++k)
        {
            const char32_t d = folded[k];
            if (IsWordCharacter(d))
            {
                AppendUtf8(word.key, d);
            }
            else if (d == '\'' && k > 0 && IsWordCharacter(at(k + 1)) && !IsIdeograph(at(k + 1)))
            {
                // An apostrophe inside a word belongs to it; around one it is a quote.
                word.key += '\'';
            }
            else if ((d == ',' || d == '.') && k > 0 && IsDigit(folded[k - 1]) &&
                     IsDigit(at(k + 1)))
            {
                // A number's group separators are left out; its decimal point stays.
                if (d == '.')
                    word.key += '.';
            }
            else
            {
                break;
            }
            // The range grows even over a separator left out of the key: "1,000" is shown whole
            // but compared as "1000".
            word.end = points[k].end;
        }
        words.push_back(std::move(word));
    }
    return words;
}

/// How far the edit matrix may grow: an answer that would take it further has its last
/// words counted extra without aligning them.
constexpr std::size_t kMaxCells = 16'000'000;

enum Step : std::uint8_t
{
    kDiagonal,
    kMissing,
    kExtra,
};
} // namespace

std::vector<std::string> DictationWords(const std::string& text)
{
    std::vector<std::string> keys;
    // Each Word owns its key, so the keys can be moved out although the cleaned text is already
    // gone.
    for (Word& word : Words(ValidUtf8(text.data(), text.size())))
        keys.push_back(std::move(word.key));
    return keys;
}

DictationResult CheckDictation(const std::string& sentenceText, const std::string& answerText)
{
    // Word ranges are offsets into these cleaned copies, so every piece below must be cut from
    // them and not from the parameters.
    const std::string sentence = ValidUtf8(sentenceText.data(), sentenceText.size());
    const std::string answer = ValidUtf8(answerText.data(), answerText.size());
    const std::vector<Word> expected = Words(sentence);
    const std::vector<Word> typed = Words(answer);
    const std::size_t n = expected.size();
    // The limit shrinks as the sentence grows: with 3,999 sentence words, 4,000 answer words are
    // aligned. At least one column is kept for a very long sentence.
    const std::size_t m = std::min(typed.size(), std::max<std::size_t>(1, kMaxCells / (n + 1)));

    // The fewest edits first, and among those the most words right: an edit costs more
    // than all the matches a sentence can have.
    const long long kEdit = static_cast<long long>(n) + 1;
    std::vector<long long> previous(m + 1);
    std::vector<long long> current(m + 1);
    // Costs need just two rows, since a cell looks at the row above and at its left neighbour. The
    // steps are kept for every cell because the walk back needs them.
    std::vector<std::uint8_t> steps((n + 1) * (m + 1), kDiagonal);
    // With no sentence words used, each typed word is extra; the first column likewise makes each
    // sentence word missing. These edges also steer the walk back to the corner.
    for (std::size_t j = 0; j <= m; ++j)
    {
        previous[j] = static_cast<long long>(j) * kEdit;
        steps[j] = kExtra;
    }
    for (std::size_t i = 1; i <= n; ++i)
    {
        current[0] = static_cast<long long>(i) * kEdit;
        steps[i * (m + 1)] = kMissing;
        for (std::size_t j = 1; j <= m; ++j)
        {
            const bool same = expected[i - 1].key == typed[j - 1].key;
            // For "the cat sat" answered "the sat", kEdit is 4: two matches and a missing "cat"
            // cost 4 - 2 = 2, while taking "sat" for "cat" and missing the last word costs 8 - 1 =
            // 7.
            long long best = previous[j - 1] + (same ? -1 : kEdit);
            std::uint8_t step = kDiagonal;
            // A tie keeps the diagonal, so for "a b" answered "x" it is "b" that is wrong and "a"
            // that is missing.
            if (previous[j] + kEdit < best)
            {
                best = previous[j] + kEdit;
                step = kMissing;
            }
            // On a tie an extra word goes after the wrong one, so that a wrong word is the
            // first of what was typed in its place.
            if (current[j - 1] + kEdit < best ||
                (!same && step == kDiagonal && current[j - 1] + kEdit == best))
            {
                // For "cat" answered "big hat", the tie makes "big" the wrong word and "hat" the
                // extra one.
                best = current[j - 1] + kEdit;
                step = kExtra;
            }
            current[j] = best;
            steps[i * (m + 1) + j] = step;
        }
        std::swap(previous, current);
    }

    // Back from the end: each sentence word's mark, and the answer words typed before it.
    std::vector<DictationPiece::Kind> marks(n, DictationPiece::Kind::Missing);
    std::vector<std::string> wrongTyped(n);
    std::vector<std::vector<std::size_t>> extrasBefore(n + 1);
    for (std::size_t j = m; j < typed.size(); ++j)
        extrasBefore[n].push_back(j);
    std::size_t i = n;
    std::size_t j = m;
    // Neither index can pass below zero: row 0 holds only extra steps and column 0 only missing
    // ones below the corner, where the loop ends.
    while (i > 0 || j > 0)
    {
        const std::uint8_t step = steps[i * (m + 1) + j];
        if (step == kDiagonal)
        {
            const Word& word = typed[j - 1];
            if (expected[i - 1].key == word.key)
            {
                marks[i - 1] = DictationPiece::Kind::Right;
            }
            else
            {
                marks[i - 1] = DictationPiece::Kind::Wrong;
                wrongTyped[i - 1] = answer.substr(word.begin, word.end - word.begin);
            }
            --i;
            --j;
        }
        else if (step == kMissing)
        {
            // The mark is already Missing from the start, so only the position moves.
            --i;
        }
        else
        {
            // Here i is the number of sentence words still ahead of the typed one, so it belongs
            // before word i, or after the last word when i is n.
            extrasBefore[i].push_back(j - 1);
            --j;
        }
    }

    // Found from the end back.
    for (std::size_t k = 0; k < n; ++k)
        std::reverse(extrasBefore[k].begin(), extrasBefore[k].end());
    std::reverse(extrasBefore[n].begin(), extrasBefore[n].end() - (typed.size() - m));

    DictationResult result;
    result.words = static_cast<int>(n);
    const auto addText = [&](std::size_t from, std::size_t to)
    {
        // Neighbouring ideographs have nothing between them, and an empty piece is not wanted.
        if (to > from)
            result.pieces.push_back(
                {DictationPiece::Kind::Text, sentence.substr(from, to - from), ""});
    };
    const auto addExtras = [&](std::size_t k)
    {
        for (std::size_t e : extrasBefore[k])
            result.pieces.push_back({DictationPiece::Kind::Extra,
                                     answer.substr(typed[e].begin, typed[e].end - typed[e].begin),
                                     ""});
    };
    std::size_t shown = 0;
    for (std::size_t k = 0; k < n; ++k)
    {
        // The gap comes before the extras, so an extra word stands directly against the sentence
        // word that follows; the page gets no space between them from here.
        addText(shown, expected[k].begin);
        addExtras(k);
        result.pieces.push_back(
            {marks[k], sentence.substr(expected[k].begin, expected[k].end - expected[k].begin),
             wrongTyped[k]});
        if (marks[k] == DictationPiece::Kind::Right)
            ++result.right;
        shown = expected[k].end;
    }
    // Last extras go before the closing punctuation: "It rains." answered "It rains hard" puts
    // "hard" ahead of the full stop.
    addExtras(n);
    addText(shown, sentence.size());
    // Extra words do not lower the score: 3 right of 4 is 0.75 however many were added. The test
    // for zero avoids a division by it.
    result.score = n == 0 ? 1.0 : static_cast<double>(result.right) / static_cast<double>(n);
    return result;
}

namespace
{
// These names are part of the JSON the page reads, so changing one changes that format.
const char* KindName(DictationPiece::Kind kind)
{
    switch (kind)
    {
    case DictationPiece::Kind::Right:
        return "right";
    case DictationPiece::Kind::Wrong:
        return "wrong";
    case DictationPiece::Kind::Missing:
        return "missing";
    case DictationPiece::Kind::Extra:
        return "extra";
    case DictationPiece::Kind::Text:
        break;
    }
    return "text";
}
} // namespace

std::string DictationResultJson(const DictationResult& result)
{
    nlohmann::json pieces = nlohmann::json::array();
    for (const DictationPiece& piece : result.pieces)
        pieces.push_back({{"k", KindName(piece.kind)}, {"t", piece.text}, {"typed", piece.typed}});
    const nlohmann::json value = {{"score", result.score},
                                  {"right", result.right},
                                  {"words", result.words},
                                  {"pieces", std::move(pieces)}};
    // The replace handler writes a substitute character for invalid UTF-8, where the default one
    // would throw. Other non-ASCII text is written unescaped.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
