#include "WordForms.h"

#include "IWordStemmer.h"
#include "UnicodeText.h"

#include <algorithm>

namespace
{

std::u32string Decode(const std::string& utf8)
{
    std::u32string out;
    const std::u16string units = Utf8ToUtf16(utf8);
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size())
        {
            out.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else
        {
            out.push_back(unit);
        }
    }
    return out;
}

std::string Encode(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

bool IsApostrophe(char32_t c)
{
    // The straight one, the curly ones, the modifier letter and the full-width one.
    return c == U'\'' || c == 0x2018 || c == 0x2019 || c == 0x02BC || c == 0xFF07;
}

bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0x00A0 ||
           (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool IsPunctuation(char32_t c)
{
    if (c < 0x80)
        return !((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'));
    switch (c)
    {
    case 0x00A1:
    case 0x00A7:
    case 0x00AB:
    case 0x00B6:
    case 0x00B7:
    case 0x00BB:
    case 0x00BF:
        return true;
    default:
        break;
    }
    return (c >= 0x2010 && c <= 0x205E) || // dashes, quotes, ellipsis, marks
           (c >= 0x2E00 && c <= 0x2E7F) || // supplemental punctuation
           (c >= 0x3001 && c <= 0x303F) || // CJK punctuation and brackets
           (c >= 0xFE10 && c <= 0xFE19) || // vertical forms
           (c >= 0xFE30 && c <= 0xFE6B) || // compatibility and small forms
           (c >= 0xFF01 && c <= 0xFF0F) || // full-width punctuation
           (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
           (c >= 0xFF5B && c <= 0xFF65);
}

bool IsCjk(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || // Hangul jamo
           (c >= 0x2E80 && c <= 0x2FDF) || // radicals
           (c >= 0x3040 && c <= 0x31FF) || // kana, bopomofo, Hangul compatibility jamo
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

char32_t LowerCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c >= 0x100 && c <= 0x17F)
    {
        // Latin Extended-A pairs its letters capital then small, with the runs from
        // U+0139 to U+0148 and from U+0179 to U+017E starting one later.
        if (c == 0x130)
            return U'i';
        if (c == 0x178)
            return 0xFF;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 1) ? c + 1 : c;
        if (c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

// The clicked text without the blanks, punctuation and quotes around it, with blanks
// inside made single spaces and apostrophes and hyphens made ASCII. A trailing apostrophe
// after an "s" stays when no quote was opened before the word: it is the possessive
// of a plural ("students'").
std::u32string Trimmed(const std::u32string& clicked)
{
    std::size_t begin = 0;
    std::size_t end = clicked.size();
    while (begin < end && (IsBlank(clicked[begin]) || IsPunctuation(clicked[begin])))
        ++begin;
    while (end > begin && (IsBlank(clicked[end - 1]) || IsPunctuation(clicked[end - 1])))
        --end;
    const bool quoteOpened =
        begin > 0 && (IsApostrophe(clicked[begin - 1]) || clicked[begin - 1] == U'"' ||
                      clicked[begin - 1] == 0x201C);
    if (end > begin && end < clicked.size() && IsApostrophe(clicked[end]) && !quoteOpened &&
        (clicked[end - 1] == U's' || clicked[end - 1] == U'S'))
        ++end;

    std::u32string word;
    bool blank = false;
    for (std::size_t i = begin; i < end; ++i)
    {
        char32_t c = clicked[i];
        if (IsBlank(c))
        {
            blank = true;
            continue;
        }
        if (blank)
            word.push_back(U' ');
        blank = false;
        if (IsApostrophe(c))
            c = U'\'';
        else if (c == 0x2010 || c == 0x2011)
            c = U'-';
        word.push_back(c);
    }
    return word;
}

std::u32string WithoutPossessive(const std::u32string& word)
{
    const std::size_t n = word.size();
    if (n > 2 && word[n - 1] == U'\'' && (word[n - 2] == U's' || word[n - 2] == U'S'))
        return word.substr(0, n - 1);
    if (n > 2 && (word[n - 1] == U's' || word[n - 1] == U'S') && word[n - 2] == U'\'')
        return word.substr(0, n - 2);
    return word;
}

std::u32string Replaced(std::u32string word, char32_t from, const std::u32string& to)
{
    std::u32string out;
    for (char32_t c : word)
    {
        if (c == from)
            out += to;
        else
            out.push_back(c);
    }
    return out;
}

void AddOnce(std::vector<std::string>& forms, std::string form)
{
    if (!form.empty() && std::find(forms.begin(), forms.end(), form) == forms.end())
        forms.push_back(std::move(form));
}

} // namespace

std::vector<std::string> WordFormsToTry(const std::string& clicked, IWordStemmer* stemmer)
{
    const std::u32string word = Trimmed(Decode(clicked));
    if (word.empty())
        return {};
    if (std::any_of(word.begin(), word.end(), IsCjk))
        return {Encode(word)};

    std::vector<std::u32string> surface{word};
    auto addSurface = [&surface](std::u32string form)
    {
        if (!form.empty() && std::find(surface.begin(), surface.end(), form) == surface.end())
            surface.push_back(std::move(form));
    };
    std::u32string lower = word;
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerCase);
    addSurface(lower);
    for (std::size_t i = 0, n = surface.size(); i < n; ++i)
        addSurface(WithoutPossessive(surface[i]));
    for (std::size_t i = 0, n = surface.size(); i < n; ++i)
    {
        if (surface[i].find(U'-') == std::u32string::npos)
            continue;
        addSurface(Replaced(surface[i], U'-', U""));
        addSurface(Replaced(surface[i], U'-', U" "));
    }

    std::vector<std::string> forms;
    for (const std::u32string& form : surface)
        AddOnce(forms, Encode(form));
    if (stemmer == nullptr)
        return forms;
    const std::size_t surfaceCount = forms.size();
    for (std::size_t i = 0; i < surfaceCount; ++i)
    {
        // Stemmers know single words; a phrase or a hyphenated word split with a space
        // has no stem of its own.
        if (forms[i].find(' ') != std::string::npos)
            continue;
        for (std::string& stem : stemmer->Stems(forms[i]))
            AddOnce(forms, std::move(stem));
    }
    return forms;
}
