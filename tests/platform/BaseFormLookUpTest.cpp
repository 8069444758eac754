// A clicked word looked up in Debian's dictd dictionaries (dict-gcide, dict-wn) under the
// forms the English stemmer gives: the base forms lead to the entries.
#include "CDictionaryShelf.h"
#include "CEnglishStemmer.h"
#include "WordForms.h"
#include "WxTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace
{

const std::filesystem::path kDebianDictd = "/usr/share/dictd";

// A folder holding only WordNet, which lists no inflected forms: a look-up there finds an
// inflected word only through its base form.
std::filesystem::path WordNetOnly()
{
    const std::filesystem::path folder = MakeTempDir("wordnet");
    for (const char* file : {"wn.index", "wn.dict.dz"})
        std::filesystem::create_symlink(kDebianDictd / file, folder / file);
    return folder;
}

// The forms the stemmer adds to the clicked word's own.
std::vector<std::string> BaseFormsOnly(const std::string& clicked, IWordStemmer& stemmer)
{
    const std::vector<std::string> surface = WordFormsToTry(clicked, nullptr);
    std::vector<std::string> forms = WordFormsToTry(clicked, &stemmer);
    forms.erase(std::remove_if(forms.begin(), forms.end(),
                               [&](const std::string& form) {
                                   return std::find(surface.begin(), surface.end(), form) !=
                                          surface.end();
                               }),
                forms.end());
    return forms;
}

std::set<std::string> DictionariesOf(const DictionaryLookup& lookup)
{
    std::set<std::string> names;
    for (const DictionaryEntry& entry : lookup.entries)
        names.insert(entry.dictionary);
    return names;
}

} // namespace

TEST(BaseFormLookUp, InflectedWordsAreFoundUnderTheirBaseForms)
{
    CDictionaryShelf shelf({{WordNetOnly(), DictionaryFormat::Dictd}});
    CEnglishStemmer stemmer;
    const struct
    {
        const char* clicked;
        const char* found;
    } cases[] = {
        {"went", "go"},
        {"children", "child"},
        {"Children's", "child"},
        {"mice", "mouse"},
        {"geese,", "goose"},
        {"was", "be"},
        {"ran", "run"},
        {"studies", "study"},
        {"hoping", "hope"},
        {"\u201cWent\u201d", "go"},
        // Found as clicked, before any base form.
        {"Running", "Running"},
        {"well-known", "well-known"},
        {"e-mail", "e-mail"},
    };
    for (const auto& c : cases)
    {
        const DictionaryLookup lookup = shelf.LookUp(WordFormsToTry(c.clicked, &stemmer));
        EXPECT_EQ(lookup.form, c.found) << c.clicked;
        EXPECT_FALSE(lookup.entries.empty()) << c.clicked;
    }
    EXPECT_EQ(shelf.LookUp(WordFormsToTry("xyzzyq", &stemmer)).form, "");
    EXPECT_THAT(shelf.TakeNewlyDamaged(), ::testing::IsEmpty());
}

TEST(BaseFormLookUp, BaseFormsHaveEntriesInBothDictionaries)
{
    CDictionaryShelf shelf({{kDebianDictd, DictionaryFormat::Dictd}});
    CEnglishStemmer stemmer;
    const struct
    {
        const char* clicked;
        const char* base;
    } cases[] = {{"running", "run"}, {"went", "go"}, {"children", "child"}};
    for (const auto& c : cases)
    {
        // GCIDE lists these words as clicked, so the look-up of all forms stops there; the
        // base forms alone must lead to the base word in both dictionaries.
        EXPECT_EQ(shelf.LookUp(WordFormsToTry(c.clicked, &stemmer)).form, c.clicked);
        const DictionaryLookup lookup = shelf.LookUp(BaseFormsOnly(c.clicked, stemmer));
        EXPECT_EQ(lookup.form, c.base) << c.clicked;
        EXPECT_EQ(DictionariesOf(lookup).size(), 2u) << c.clicked;
    }
}
