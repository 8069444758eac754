#pragma once

#include "CHunspellStemmer.h"
#include "IWordStemmer.h"

#include <filesystem>
#include <string>
#include <vector>

/// The base forms of an English word: first the program's list of irregular forms (went →
/// go, teeth → tooth), which Hunspell's affix rules cannot make and sometimes get wrong
/// (teeth → tee), then Hunspell's stems. Safe to use from any one thread at a time.
class CEnglishStemmer : public IWordStemmer
{
public:
    explicit CEnglishStemmer(
        std::filesystem::path hunspellDictionary = CHunspellStemmer::DefaultDictionary());

    /// Reads Hunspell's dictionary now (see CHunspellStemmer::Open).
    bool Open() { return m_hunspell.Open(); }

    std::vector<std::string> Stems(const std::string& word) override;

    /// Why Hunspell's stems are missing, once (see CHunspellStemmer::TakeProblem); the
    /// irregular forms are found all the same.
    std::string TakeProblem() { return m_hunspell.TakeProblem(); }

private:
    CHunspellStemmer m_hunspell;
};
