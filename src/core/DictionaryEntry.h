#pragma once

#include <string>

/// One dictionary's article for a headword, as the dictionary gives it.
struct DictionaryEntry
{
    /// The dictionary's name: a StarDict book name, or a dictd database's short name.
    std::string dictionary;
    /// The headword as the dictionary spells it (its case may differ from the word asked).
    std::string headword;
    /// The article: plain text, or markup when `isHtml`.
    std::string text;
    bool isHtml = false;
};
