/*
 * Turns a text list into a map from each irregular form to its base forms. The constructor cuts
 * the text into lines, drops what follows "#" and splits the rest into lower-cased words. Lookups
 * go through BasesOf, which lower-cases its word the same way, so both sides meet in one key.
 */
#include "CIrregularForms.h"

#include "IrregularFormsText.h"

#include <algorithm>

namespace
{

// Changes only the bytes A to Z, whatever the locale; the bytes of a UTF-8 letter pass through as
// they are.
std::string AsciiLower(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool IsBlank(char c)
{
    // CR counts as a blank, so a line ending in CR LF does not leave it on its last word.
    return c == ' ' || c == '\t' || c == '\r';
}

std::vector<std::string> WordsOfLine(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size())
    {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        std::size_t end = at;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        if (end > at)
            words.push_back(AsciiLower(std::string(line.substr(at, end - at))));
        at = end;
    }
    return words;
}

} // namespace

CIrregularForms::CIrregularForms(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        // After a last line without LF this is one past the size, which ends the loop.
        at = end + 1;
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string> words = WordsOfLine(line);
        // "go went gone" gives went → go and gone → go.
        for (std::size_t i = 1; i < words.size(); ++i)
        {
            // A form equal to its base still gets a key here, perhaps with an empty list, which
            // reads the same as no key.
            std::vector<std::string>& bases = m_bases[words[i]];
            if (words[i] != words[0] &&
                std::find(bases.begin(), bases.end(), words[0]) == bases.end())
                bases.push_back(words[0]);
        }
    }
}

const CIrregularForms& CIrregularForms::BuiltIn()
{
    static const CIrregularForms list(IrregularFormsText());
    return list;
}

std::vector<std::string> CIrregularForms::Stems(const std::string& word)
{
    return BasesOf(word);
}

std::vector<std::string> CIrregularForms::BasesOf(const std::string& word) const
{
    auto found = m_bases.find(AsciiLower(word));
    if (found == m_bases.end())
        return {};
    return found->second;
}
