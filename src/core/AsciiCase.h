#pragma once

#include <string>

/// `text` with the letters A to Z made lower case and every other byte as it was: file
/// extensions, tags and English words, where the locale must not change the answer.
inline std::string AsciiLowercase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
