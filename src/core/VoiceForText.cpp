/*
 * Guesses a voice name from the letters of a text in two stages. VoiceForText decodes the text to
 * code points, counts them by script and weighs the scripts against each other; the heaviest one
 * settles the voice, except that Han and kana share a weight and are told apart afterwards. When
 * Latin wins, LatinVoice splits the same code points into words and looks them up in a table of
 * common words per language. Ties go to the earlier entry in both stages, so the order of the
 * weights and of the table is part of the result.
 */
#include "VoiceForText.h"

#include "UnicodeText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace
{
// The values index the `letters` array in VoiceForText, so ScriptCount must stay last.
enum Script
{
    Latin,
    Han,
    Kana,
    Hangul,
    Cyrillic,
    Greek,
    Arabic,
    Other,
    ScriptCount
};

// Digits, spaces and punctuation fall through to Other, as do letters of scripts not listed. The
// multiplication and division signs (0xD7, 0xF7) are cut out of the Latin range, and the middle
// dot and the long-vowel mark (0x30FB, 0x30FC) out of the kana.
Script ScriptOf(char32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7))
        return Latin;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FFFF))
        return Han;
    if ((c >= 0x3041 && c <= 0x30FF && c != 0x30FB && c != 0x30FC) || (c >= 0x31F0 && c <= 0x31FF))
        return Kana;
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) ||
        (c >= 0x3130 && c <= 0x318F))
        return Hangul;
    if (c >= 0x0400 && c <= 0x04FF)
        return Cyrillic;
    if ((c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF))
        return Greek;
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F))
        return Arabic;
    return Other;
}

std::u32string CodePoints(const std::string& text)
{
    const std::u16string units = Utf8ToUtf16(text);
    std::u32string points;
    points.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        // Utf8ToUtf16 emits surrogates in pairs, so the other branch sees complete characters.
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
        {
            points +=
                static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else
            points += u;
    }
    return points;
}

// The words must be lower-case UTF-8, because LatinVoice lowers a word and encodes it before
// looking it up.
struct LatinLanguage
{
    const char* voice;
    std::set<std::string> commonWords;
};

/// The short words each language uses most; words two languages share count for both, and
/// the ones of its own decide.
const std::vector<LatinLanguage>& LatinLanguages()
{
    // Built on the first call and shared afterwards. English must stay first to win ties.
    static const std::vector<LatinLanguage> languages = {
        {"en", {"the",  "and", "of",  "to",   "is",   "it",  "you",  "that", "was", "for", "are",
                "with", "he",  "she", "this", "have", "not", "what", "my",   "i",   "be",  "they",
                "we",   "his", "her", "at",   "on",   "but", "can",  "will", "do"}},
        {"de", {"der",  "die",  "das",  "und", "ist", "nicht", "ich",  "sie",  "es",  "ein",
                "eine", "zu",   "mit",  "den", "dem", "auf",   "sich", "auch", "wir", "ist",
                "du",   "sind", "aber", "wie", "für", "von",   "war",  "hat",  "noch"}},
        {"fr", {"le",   "la",   "les", "et",   "est",  "un",    "une",  "des",  "je",   "il",
                "elle", "pas",  "que", "qui",  "dans", "du",    "pour", "nous", "vous", "ce",
                "sur",  "avec", "au",  "mais", "sont", "c'est", "très", "tu",   "ne",   "j'ai"}},
        {"es", {"el",   "la", "los", "las", "y",    "es",  "un",  "una", "que",     "de",
                "en",   "no", "por", "con", "para", "del", "se",  "lo",  "muy",     "pero",
                "está", "yo", "tú",  "al",  "como", "más", "son", "hay", "también", "ella"}},
        {"it", {"il",  "la",  "le",    "e",     "è",    "un",    "una",  "che", "di", "non",
                "per", "con", "sono",  "gli",   "del",  "della", "ho",   "mi",  "ma", "questo",
                "io",  "lei", "anche", "molto", "come", "nel",   "alla", "si",  "ci", "sei"}},
        {"pt", {"o",   "a",   "os",   "as",   "e",   "é",  "um", "uma", "que",  "de",
                "não", "com", "para", "do",   "da",  "em", "eu", "se",  "você", "muito",
                "ele", "ela", "mas",  "está", "são", "no", "na", "dos", "das",  "também"}},
        {"nl", {"de", "het", "een", "en",   "is",    "van",  "ik",  "niet", "dat", "die",
                "in", "op",  "je",  "zijn", "met",   "voor", "er",  "maar", "wat", "hij",
                "ze", "we",  "ook", "naar", "heeft", "was",  "nog", "dit",  "bij", "zij"}},
    };
    return languages;
}

// "Der Hund ist da" scores 2 for German ("der", "ist") and 1 for Portuguese ("da"), so the voice
// is "de".
std::string LatinVoice(const std::u32string& points)
{
    std::vector<int> counts(LatinLanguages().size(), 0);
    std::u32string word;
    const auto countWord = [&]
    {
        // Two separators in a row, as in ", ", end up here with no word between them.
        if (word.empty())
            return;
        const std::string utf8 = [&]
        {
            std::string out;
            for (char32_t c : word)
                AppendUtf8(out, c);
            return out;
        }();
        // A shared word scores in several languages: "la" adds one to French, Spanish and Italian.
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i] += LatinLanguages()[i].commonWords.count(utf8) ? 1 : 0;
        word.clear();
    };
    for (char32_t c : points)
    {
        // An apostrophe inside a word is kept so that "c'est" and "j'ai" match the table; one
        // before a word is taken as a separator.
        if (ScriptOf(c) == Latin || (c == '\'' && !word.empty()))
        {
            // Lower case for the letters that have it in ASCII and Latin-1.
            if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
                c += 0x20;
            // `c` is a copy, so lowering it leaves `points` unchanged.
            word += c;
        }
        else
            countWord();
    }
    // The last word has no separator after it to trigger the count.
    countWord();
    // The first of the best, so that English wins a tie.
    const auto best = std::max_element(counts.begin(), counts.end());
    // Latin text without a single listed word falls back to English.
    return *best > 0 ? LatinLanguages()[best - counts.begin()].voice : "en";
}
} // namespace

std::string VoiceForText(const std::string& text)
{
    const std::u32string points = CodePoints(text);
    // The braces set the counts to zero before they are incremented.
    std::array<std::size_t, ScriptCount> letters{};
    for (char32_t c : points)
        ++letters[ScriptOf(c)];
    // A Han character or a kana is a syllable, as two or three Latin letters are.
    const std::size_t cjk = 3 * (letters[Han] + letters[Kana]);
    // The positions here are the case numbers of the switch below, so both must change together.
    // Two Han characters beside "good" weigh 6 against 4, and Chinese wins; one Han character
    // beside three Latin letters is a tie, which goes to Latin.
    const std::array<std::size_t, 6> weights = {letters[Latin],      cjk,
                                                3 * letters[Hangul], letters[Cyrillic],
                                                letters[Greek],      letters[Arabic]};
    const std::size_t best = static_cast<std::size_t>(
        std::max_element(weights.begin(), weights.end()) - weights.begin());
    // Scripts counted as Other have no weight, so empty text, bare digits or Thai end here.
    if (weights[best] == 0)
        return "en";
    switch (best)
    {
    // Kana must make up at least a tenth of the two together: 1 kana with 9 Han gives "ja" (10 >=
    // 10), 1 with 10 gives "cmn" (10 < 11). A stray kana in a long Chinese text therefore does not
    // change the voice.
    case 1:
        // Japanese writes its endings and particles in kana; Chinese uses none.
        return letters[Kana] * 10 >= letters[Han] + letters[Kana] ? "ja" : "cmn";
    case 2:
        return "ko";
    case 3:
        return "ru";
    case 4:
        return "el";
    case 5:
        return "ar";
    // Index 0, Latin, where the script alone does not settle the language.
    default:
        return LatinVoice(points);
    }
}
