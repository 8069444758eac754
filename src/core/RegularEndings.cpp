#include "RegularEndings.h"

#include <algorithm>

namespace
{

bool IsVowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

bool IsConsonant(char c)
{
    return c >= 'a' && c <= 'z' && !IsVowel(c);
}

bool EndsWith(const std::string& word, const std::string& ending)
{
    return word.size() >= ending.size() &&
           word.compare(word.size() - ending.size(), ending.size(), ending) == 0;
}

bool EndsInDoubledConsonant(const std::string& stem)
{
    const std::size_t n = stem.size();
    return n >= 3 && stem[n - 1] == stem[n - 2] && IsConsonant(stem[n - 1]);
}

// One vowel then one consonant at the end (hop, tak, us): such a stem more often lost an
// "e" (hope, take, use) than it is the word itself.
bool EndsInShortSyllable(const std::string& stem)
{
    const std::size_t n = stem.size();
    if (n < 2 || !IsConsonant(stem[n - 1]) || stem[n - 1] == 'w' || stem[n - 1] == 'x' ||
        stem[n - 1] == 'y' || !IsVowel(stem[n - 2]))
        return false;
    return n == 2 || !IsVowel(stem[n - 3]);
}

bool HasVowel(const std::string& stem)
{
    return std::any_of(stem.begin(), stem.end(), [](char c) { return IsVowel(c) || c == 'y'; });
}

// A stem left by "-ing" or "-ed"; none for a stem with no vowel, which the ending only
// seemed to be part of (thing, bring, shed).
std::vector<std::string> VerbBases(const std::string& stem)
{
    if (stem.size() < 2 || !HasVowel(stem))
        return {};
    if (EndsInDoubledConsonant(stem))
        return {stem, stem.substr(0, stem.size() - 1)};
    if (EndsInShortSyllable(stem))
        return {stem + "e", stem};
    return {stem, stem + "e"};
}

} // namespace

std::vector<std::string> FormsWithoutRegularEnding(const std::string& word)
{
    if (!std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return {};
    const std::size_t n = word.size();
    if (EndsWith(word, "ing"))
        return VerbBases(word.substr(0, n - 3));
    if (EndsWith(word, "ied") && n > 4)
        return {word.substr(0, n - 3) + "y"};
    if (EndsWith(word, "eed"))
    {
        // agreed, freed; not seed or need, whose "see" and "nee" are other words.
        return n >= 5 ? std::vector<std::string>{word.substr(0, n - 1)}
                      : std::vector<std::string>{};
    }
    if (EndsWith(word, "ed"))
        return VerbBases(word.substr(0, n - 2));
    for (const std::string ending : {"est", "er"})
    {
        if (!EndsWith(word, ending))
            continue;
        const std::string stem = word.substr(0, n - ending.size());
        if (stem.size() >= 2 && stem.back() == 'i')
            return {stem.substr(0, stem.size() - 1) + "y"};
        if (EndsInDoubledConsonant(stem))
            return {stem.substr(0, stem.size() - 1)};
        return {};
    }
    return {};
}
