#pragma once

#include <string>
#include <vector>

class IWordStemmer;

/// The forms of a clicked word to look up in the dictionaries, most exact first and each
/// once: the word trimmed of the punctuation and quotes around it (ASCII and CJK ones),
/// with curly apostrophes made straight; then in lower case; then without a possessive
/// "'s" or "s'"; then, for a hyphenated word, joined up and with a space for each hyphen;
/// then the stems `stemmer` gives for those forms (none when `stemmer` is null). A word
/// in CJK script is only trimmed: it has no case and is not stemmed. Empty when nothing
/// but punctuation and blanks was clicked.
std::vector<std::string> WordFormsToTry(const std::string& clicked, IWordStemmer* stemmer);
