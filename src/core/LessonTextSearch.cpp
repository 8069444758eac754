#include "LessonTextSearch.h"

#include "CLessonSentences.h"
#include "LessonScript.h"
#include "UnicodeText.h"

namespace
{
/// Lower case, one code unit for one, as the page folds text: the letters of the Latin,
/// Greek and Cyrillic alphabets; the final sigma folds like any other sigma.
char16_t Fold(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return static_cast<char16_t>(c + 32);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 80);
    if (c == 0x3C2)
        return 0x3C3;
    // Latin Extended-A pairs capitals and small letters, in two runs of different parity.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return static_cast<char16_t>(c | 1);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? static_cast<char16_t>(c + 1) : c;
    if (c == 0x178)
        return 0xFF;
    return c;
}

std::u16string Folded(const std::u16string& text)
{
    std::u16string folded(text);
    for (char16_t& c : folded)
        c = Fold(c);
    return folded;
}

/// Letters and digits of scripts that put spaces between words. Chinese, Japanese and
/// Korean text has no word boundary a whole-word match could ask for, and neither have
/// spaces and punctuation.
bool IsWordCharacter(char16_t c)
{
    if (c < 0x80)
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
               c == u'_';
    if (c < 0xC0)
        return c == 0xAA || c == 0xB5 || c == 0xBA || c == 0xB2 || c == 0xB3 || c == 0xB9 ||
               (c >= 0xBC && c <= 0xBE);
    if (c == 0xD7 || c == 0xF7)
        return false;
    if (c < 0x2000)
        return !(c >= 0x2B9 && c <= 0x36F) && c != 0x37E && c != 0x387 &&
               !(c >= 0x55A && c <= 0x55F) && c != 0x589 && !(c >= 0x5BE && c <= 0x5C6) &&
               c != 0x60C && c != 0x61B && c != 0x61F && c != 0x6D4;
    if (c < 0x2C00)
        return false; // punctuation, symbols, arrows, boxes
    if ((c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x303F))
        return false; // CJK radicals, ideographic spaces and punctuation
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31FF) ||
        (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) ||
        (c >= 0x3130 && c <= 0x318F) || (c >= 0xF900 && c <= 0xFAFF))
        return false; // Han, kana and Hangul
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if ((c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF0F) ||
        (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
        (c >= 0xFF5B && c <= 0xFF65) || c >= 0xFFF0)
        return false; // full-width punctuation
    return c < 0xE000 || c >= 0xF900;
}

bool IsWholeWord(const std::u16string& text, std::size_t at, std::size_t length)
{
    const bool before = at > 0 && IsWordCharacter(text[at - 1]);
    const bool after = at + length < text.size() && IsWordCharacter(text[at + length]);
    return !(before && IsWordCharacter(text[at])) &&
           !(after && IsWordCharacter(text[at + length - 1]));
}
} // namespace

std::u16string JoinedLessonText(const LessonScript& script)
{
    std::string joined;
    for (const CLessonSentences::Sentence& sentence : CLessonSentences::ReadScript(script))
        joined += sentence.text;
    return Utf8ToUtf16(joined);
}

namespace
{
/// Whether `text` holds `searched` ending within `window` code units.
bool Contains(const std::u16string& text, const std::string& searched, bool wholeWord,
              std::size_t window)
{
    const std::u16string search = Folded(Utf8ToUtf16(searched));
    if (search.empty())
        return false;
    const std::u16string folded = Folded(text);
    for (std::size_t at = folded.find(search); at != std::u16string::npos;
         at = folded.find(search, at + 1))
    {
        if (at + search.size() > window)
            return false;
        if (!wholeWord || IsWholeWord(text, at, search.size()))
            return true;
    }
    return false;
}
} // namespace

bool LessonContains(const LessonScript& script, const std::string& text, bool wholeWord)
{
    return Contains(JoinedLessonText(script), text, wholeWord, kLessonSearchWindow);
}

bool TextContains(const std::string& text, const std::string& search, bool wholeWord)
{
    return Contains(Utf8ToUtf16(text), search, wholeWord, std::u16string::npos);
}
