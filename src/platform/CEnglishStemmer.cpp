/*
 * Merges two sources of base forms into one ordered list.
 */
#include "CEnglishStemmer.h"

#include "CIrregularForms.h"

#include <algorithm>

CEnglishStemmer::CEnglishStemmer(std::filesystem::path hunspellDictionary)
    : m_hunspell(std::move(hunspellDictionary))
{
}

std::vector<std::string> CEnglishStemmer::Stems(const std::string& word)
{
    std::vector<std::string> stems = CIrregularForms::BuiltIn().BasesOf(word);
    for (std::string& stem : m_hunspell.Stems(word))
    {
        // The search also covers stems added earlier in this loop, so Hunspell's own repeats are
        // dropped too.
        if (std::find(stems.begin(), stems.end(), stem) == stems.end())
            stems.push_back(std::move(stem));
    }
    return stems;
}
