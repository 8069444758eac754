#include "TextSentences.h"

#include "UnicodeText.h"

#include <algorithm>
#include <cstddef>

namespace
{
/// Words that a full stop follows without ending the sentence, in lower case, their inner
/// full stops included.
const char* const kAbbreviations[] = {
    "mr",  "mrs",  "ms",  "dr",  "prof", "st",     "jr",  "sr",  "vs",   "e.g",  "i.e",
    "cf",  "no",   "nos", "fig", "figs", "approx", "ca",  "mt",  "gen",  "gov",  "capt",
    "lt",  "col",  "sgt", "rev", "hon",  "inc",    "ltd", "co",  "corp", "dept", "est",
    "vol", "vols", "pp",  "p",   "ch",   "chap",   "sec", "ed",  "eds",  "op",   "al",
    "jan", "feb",  "mar", "apr", "jun",  "jul",    "aug", "sep", "sept", "oct",  "nov",
    "dec", "a.m",  "p.m", "u.s", "u.k",  "ph.d"};

bool IsSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x3000 || c == 0xA0;
}

/// Marks that end a sentence only when a space follows.
bool IsSpacedEnd(char32_t c)
{
    return c == '.' || c == '?' || c == '!' || c == 0x2026; // …
}

/// Marks of Chinese and Japanese text, which end a sentence with no space after them.
bool IsUnspacedEnd(char32_t c)
{
    return c == 0x3002 || c == 0xFF1F || c == 0xFF01 || c == 0xFF0E; // 。？！．
}

bool IsClosing(char32_t c)
{
    switch (c)
    {
    case '"':
    case '\'':
    case ')':
    case ']':
    case 0x201D: // ”
    case 0x2019: // ’
    case 0x00BB: // »
    case 0x300D: // 」
    case 0x300F: // 』
    case 0x300B: // 》
    case 0xFF09: // ）
        return true;
    default:
        return false;
    }
}

bool IsAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::vector<char32_t> CodePoints(const std::string& text)
{
    std::vector<char32_t> points;
    const std::u16string units = Utf8ToUtf16(text);
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        points.push_back(c);
    }
    return points;
}

/// The word the full stop at `dot` ends, in lower case: the letters and inner full stops
/// back to the space (or opening quote) before it.
std::string WordBefore(const std::vector<char32_t>& line, std::size_t dot)
{
    std::size_t from = dot;
    while (from > 0 && (IsAsciiLetter(line[from - 1]) || line[from - 1] == '.'))
        --from;
    std::string word;
    for (std::size_t i = from; i < dot; ++i)
        word += static_cast<char>(line[i] >= 'A' && line[i] <= 'Z' ? line[i] - 'A' + 'a' : line[i]);
    return word;
}

/// Whether the single full stop at `dot` belongs to the word before it rather than ending
/// the sentence.
bool AbbreviationBefore(const std::vector<char32_t>& line, std::size_t dot)
{
    const std::string word = WordBefore(line, dot);
    if (word.empty())
        return false;
    // An initial, or letters with full stops between them ("U.S.A").
    if (word.size() == 1 || word.find('.') != std::string::npos)
        return true;
    return std::find_if(std::begin(kAbbreviations), std::end(kAbbreviations),
                        [&](const char* known)
                        { return word == known; }) != std::end(kAbbreviations);
}

/// Adds the code points from `from` to `to` of `line` as a sentence, spaces collapsed and
/// trimmed; nothing when they are only spaces.
void AddSentence(const std::vector<char32_t>& line, std::size_t from, std::size_t to,
                 std::vector<std::string>& sentences)
{
    std::string sentence;
    bool space = false;
    for (std::size_t i = from; i < to; ++i)
    {
        if (IsSpace(line[i]))
        {
            space = !sentence.empty();
            continue;
        }
        if (space)
            sentence += ' ';
        space = false;
        AppendUtf8(sentence, line[i]);
    }
    if (!sentence.empty())
        sentences.push_back(std::move(sentence));
}

void SplitLine(const std::vector<char32_t>& line, std::vector<std::string>& sentences)
{
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < line.size())
    {
        if (!IsSpacedEnd(line[i]) && !IsUnspacedEnd(line[i]))
        {
            ++i;
            continue;
        }
        const std::size_t markStart = i;
        bool unspaced = false;
        while (i < line.size() && (IsSpacedEnd(line[i]) || IsUnspacedEnd(line[i])))
            unspaced = IsUnspacedEnd(line[i++]) || unspaced;
        const bool singleStop = i == markStart + 1 && line[markStart] == '.';
        while (i < line.size() && IsClosing(line[i]))
            ++i;
        if (!unspaced)
        {
            if (i < line.size() && !IsSpace(line[i]))
                continue; // "3.5", "e.g.," and the like go on
            std::size_t next = i;
            while (next < line.size() && IsSpace(line[next]))
                ++next;
            if (next < line.size() && line[next] >= 'a' && line[next] <= 'z')
                continue;
            if (singleStop && next < line.size() && AbbreviationBefore(line, markStart))
                continue;
        }
        AddSentence(line, start, i, sentences);
        start = i;
    }
    AddSentence(line, start, line.size(), sentences);
}
} // namespace

std::vector<std::string> SplitIntoSentences(const std::string& text)
{
    std::vector<std::string> sentences;
    // A byte order mark is no part of the first sentence.
    std::size_t from = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (from < text.size())
    {
        std::size_t end = text.find_first_of("\r\n", from);
        if (end == std::string::npos)
            end = text.size();
        SplitLine(CodePoints(text.substr(from, end - from)), sentences);
        from = end + 1;
    }
    return sentences;
}
