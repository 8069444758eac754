#pragma once

#include "DictionaryEntry.h"

#include <string>
#include <vector>

/// One open dictionary of the shelf.
class IDictionary
{
public:
    virtual ~IDictionary() = default;

    /// The dictionary's own name.
    virtual const std::string& Name() const = 0;

    /// Appends the entries whose headword is `word` with case ignored (those spelt exactly
    /// as `word` first). Returns false with `error` set when the dictionary turns out to be
    /// damaged; what it appended then is dropped by the caller.
    virtual bool Find(const std::string& word, std::vector<DictionaryEntry>& entries,
                      std::string& error) = 0;

    /// The headword that `word` is a synonym of (case ignored), or "" when the dictionary
    /// has no such synonym.
    virtual std::string HeadwordOfSynonym(const std::string& word) = 0;
};
