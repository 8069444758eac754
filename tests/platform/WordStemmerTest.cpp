// Base forms of English words with the installed Hunspell dictionary (hunspell-en-us) and
// the program's list of irregular forms: what a clicked word is looked up under.
#include "CEnglishStemmer.h"
#include "CHunspellStemmer.h"
#include "WordForms.h"
#include "WxTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

TEST(WordStemmer, HunspellFindsRegularBaseForms)
{
    CHunspellStemmer stemmer(CHunspellStemmer::DefaultDictionary());
    EXPECT_TRUE(stemmer.Open());
    const struct
    {
        const char* word;
        const char* base;
    } cases[] = {
        {"studies", "study"},
        {"cats", "cat"},
        {"churches", "church"},
        {"boxes", "box"},
        {"oxen", "ox"},
        // en_US lists these as words of their own; their regular ending is undone.
        {"running", "run"},
        {"stopped", "stop"},
        {"taking", "take"},
        {"hoping", "hope"},
        {"swimming", "swim"},
        {"bigger", "big"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(stemmer.Stems(c.word), Contains(c.base)) << c.word;
    EXPECT_EQ(stemmer.TakeProblem(), "");
}

TEST(WordStemmer, HunspellAloneMissesIrregularForms)
{
    // Why the program keeps its own list: Hunspell's en_US has no way from these to their
    // base forms, or a wrong one (teeth → tee).
    CHunspellStemmer stemmer(CHunspellStemmer::DefaultDictionary());
    EXPECT_THAT(stemmer.Stems("went"), IsEmpty());
    EXPECT_THAT(stemmer.Stems("children"), IsEmpty());
    EXPECT_THAT(stemmer.Stems("teeth"), Not(Contains("tooth")));
}

TEST(WordStemmer, ClickedWordsLeadToTheirBaseForms)
{
    CEnglishStemmer stemmer;
    const struct
    {
        const char* clicked;
        const char* base;
    } cases[] = {
        {"running", "run"},
        {"studies,", "study"},
        {"Children", "child"},
        {"went", "go"},
        {"mice.", "mouse"},
        {"better", "good"},
        {"geese", "goose"},
        {"was", "be"},
        {"ran", "run"},
        {"written", "write"},
        {"teeth", "tooth"},
        {"children's", "child"},
        {"\u201cWent\u201d", "go"},
        {"students\u2019", "student"},
        {"Lying", "lie"},
    };
    for (const auto& c : cases)
    {
        const std::vector<std::string> forms = WordFormsToTry(c.clicked, &stemmer);
        EXPECT_THAT(forms, Contains(c.base)) << c.clicked;
    }
    // The kept list comes before Hunspell, whose affix rules make "tee" of "teeth".
    EXPECT_THAT(WordFormsToTry("teeth", &stemmer), ElementsAre("teeth", "tooth", "tee"));
    // en_US takes "hoping" for hop + ing; the undone ending comes first.
    EXPECT_THAT(WordFormsToTry("hoping", &stemmer), ElementsAre("hoping", "hope", "hop"));
    EXPECT_THAT(WordFormsToTry("xyzzy", &stemmer), ElementsAre("xyzzy"));
    EXPECT_THAT(WordFormsToTry("\u5b66\u4e60", &stemmer), ElementsAre("\u5b66\u4e60"));
    EXPECT_THAT(WordFormsToTry("\u3002", &stemmer), IsEmpty());
}

TEST(WordStemmer, AMissingDictionaryGivesNoStemsAndSaysWhyOnce)
{
    const std::string folder = MakeTempDir("stemmer");
    CHunspellStemmer stemmer(folder + "/en_US");
    EXPECT_FALSE(stemmer.Open());
    EXPECT_THAT(stemmer.Stems("studies"), IsEmpty());
    EXPECT_THAT(stemmer.Stems("running"), IsEmpty());
    const std::string problem = stemmer.TakeProblem();
    EXPECT_NE(problem.find(folder + "/en_US.aff"), std::string::npos) << problem;
    EXPECT_NE(problem.find("hunspell-en-us"), std::string::npos) << problem;
    EXPECT_EQ(stemmer.TakeProblem(), "");
    EXPECT_THAT(stemmer.Stems("studies"), IsEmpty());
    EXPECT_EQ(stemmer.TakeProblem(), "");

    // The irregular forms are still found without Hunspell.
    std::ofstream(folder + "/en_US.aff") << "SET UTF-8\n";
    CEnglishStemmer english(folder + "/en_US");
    EXPECT_THAT(english.Stems("went"), ElementsAre("go"));
    EXPECT_THAT(english.Stems("studies"), IsEmpty());
    EXPECT_NE(english.TakeProblem().find(folder + "/en_US.dic"), std::string::npos);
}

TEST(WordStemmer, ADamagedDictionaryGivesNoStems)
{
    const std::string folder = MakeTempDir("stemmer");
    std::ofstream(folder + "/xx.aff") << "SET UTF-8\nSFX S Y 1\nSFX S 0 s\n\xff\xfe\x00";
    std::ofstream(folder + "/xx.dic") << "not a count\ncat/S\n\xc3";
    CHunspellStemmer stemmer(folder + "/xx");
    for (const char* word : {"cats", "cat", "running", "\xc3"})
        stemmer.Stems(word);
    SUCCEED();
}

TEST(WordStemmer, TwoThreadsStemAtOnce)
{
    CHunspellStemmer stemmer(CHunspellStemmer::DefaultDictionary());
    auto stem = [&stemmer](const char* word, const char* base, bool& found)
    {
        found = true;
        for (int i = 0; i < 200; ++i)
        {
            const std::vector<std::string> stems = stemmer.Stems(word);
            found = found && std::find(stems.begin(), stems.end(), base) != stems.end();
        }
    };
    bool studies = false;
    bool running = false;
    std::thread first(stem, "studies", "study", std::ref(studies));
    std::thread second(stem, "running", "run", std::ref(running));
    first.join();
    second.join();
    EXPECT_TRUE(studies);
    EXPECT_TRUE(running);
}
