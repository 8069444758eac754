#pragma once

#include "IWordStemmer.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// English words whose inflected forms no affix rule makes (went → go, children → child,
/// lying → lie), from a kept list: one base form a line followed by its irregular forms,
/// separated by blanks; "#" starts a comment.
class CIrregularForms : public IWordStemmer
{
public:
    /// Reads the list in `text`; a line with fewer than two words is passed over.
    explicit CIrregularForms(std::string_view text);

    /// The list the program carries (res/english-irregular-forms.txt).
    static const CIrregularForms& BuiltIn();

    /// The base forms `word` is an irregular form of, in the list's order; case ignored.
    std::vector<std::string> Stems(const std::string& word) override;

    /// The same, for a caller holding the list as const.
    std::vector<std::string> BasesOf(const std::string& word) const;

private:
    std::unordered_map<std::string, std::vector<std::string>> m_bases;
};
