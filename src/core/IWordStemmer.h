#pragma once

#include <string>
#include <vector>

/// Gives the base forms of a word (running → run, children → child), so that a word a
/// dictionary does not list as clicked can be found under the form it does list.
class IWordStemmer
{
public:
    virtual ~IWordStemmer() = default;

    /// The base forms of `word` (UTF-8), most likely first, without `word` itself; empty
    /// when the stemmer knows none.
    virtual std::vector<std::string> Stems(const std::string& word) = 0;
};
