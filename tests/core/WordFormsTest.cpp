/*
 * Checks how a word picked from a text becomes a list of dictionary forms to try. WordFormsToTry
 * cleans the text and lists its surface forms, then the stems it gets through a stemmer pointer,
 * which here is a table with known answers or null. Base words for irregular forms come from a
 * line-based list, and regular endings are stripped by spelling rules. The order of the results
 * matters as much as their content.
 */
#include "WordForms.h"
#include "CIrregularForms.h"
#include "IWordStemmer.h"
#include "RegularEndings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace
{

// Stems from a table, recording what it was asked: the real stemmers cannot show that a
// phrase or a CJK word is never handed to them.
class CTableStemmer : public IWordStemmer
{
public:
    std::vector<std::string> Stems(const std::string& word) override
    {
        asked.push_back(word);
        auto found = stems.find(word);
        return found == stems.end() ? std::vector<std::string>{} : found->second;
    }

    // The entry for books lists the word itself, and emails repeats the e-mail already given for
    // e-mails, so a form that is already in the result must be dropped.
    std::map<std::string, std::vector<std::string>> stems{
        {"running", {"run"}},         {"children", {"child"}}, {"students", {"student"}},
        {"books", {"book", "books"}}, {"e-mails", {"e-mail"}}, {"emails", {"email", "e-mail"}},
    };
    std::vector<std::string> asked;
};

} // namespace

// E-mails shows the order: surface forms first, as written, in lower case and with the hyphen
// removed or made a space, then e-mail from e-mails and email from emails. A trailing apostrophe
// is ambiguous: students' is kept as a possessive and also tried as students, unless an opening
// quote before the word makes both marks quotes.
TEST(WordForms, FormsOfAClickedWordMostExactFirst)
{
    const struct
    {
        const char* clicked;
        std::vector<std::string> forms;
    } cases[] = {
        {"hello", {"hello"}},
        {"Hello", {"Hello", "hello"}},
        {"  hello,", {"hello"}},
        {"\"Hello!\"", {"Hello", "hello"}},
        {"\u201cHello\u2026\u201d", {"Hello", "hello"}},
        {"(hello).", {"hello"}},
        {"don\u2019t", {"don't"}},
        {"Don't", {"Don't", "don't"}},
        {"John's", {"John's", "john's", "John", "john"}},
        {"John\u2019s", {"John's", "john's", "John", "john"}},
        {"students'", {"students'", "students", "student"}},
        {"students\u2019", {"students'", "students", "student"}},
        // A quote opened before the word closes after it: no possessive.
        {"'students'", {"students", "student"}},
        {"\u2018students\u2019", {"students", "student"}},
        {"Running", {"Running", "running", "run"}},
        {"children's", {"children's", "children", "child"}},
        {"well-known", {"well-known", "wellknown", "well known"}},
        {"well\u2010known", {"well-known", "wellknown", "well known"}},
        {"E-mails",
         {"E-mails", "e-mails", "Emails", "E mails", "emails", "e mails", "e-mail", "email"}},
        {"books", {"books", "book"}},
        {"xyzzy", {"xyzzy"}},
        {"\u00c9CLAIR", {"\u00c9CLAIR", "\u00e9clair"}},
        {"\u0416\u0438\u0437\u043d\u044c",
         {"\u0416\u0438\u0437\u043d\u044c", "\u0436\u0438\u0437\u043d\u044c"}},
        {"look  up", {"look up"}},
        {"\u4f60\u597d", {"\u4f60\u597d"}},
        {"\u300c\u4f60\u597d\u300d\u3002", {"\u4f60\u597d"}},
        {"\uff08\u5b66\u4e60\uff09\uff0c", {"\u5b66\u4e60"}},
        {"T\u6064", {"T\u6064"}},
        {"", {}},
        {"   ", {}},
        {"...", {}},
        {"\u2014\u2014", {}},
        {"\u3002\u300d", {}},
        {"'", {}},
        {"'s", {"s"}},
    };
    for (const auto& c : cases)
    {
        CTableStemmer stemmer;
        EXPECT_THAT(WordFormsToTry(c.clicked, &stemmer), ElementsAreArray(c.forms)) << c.clicked;
    }
}

TEST(WordForms, PhrasesAndCjkWordsAreNotStemmed)
{
    CTableStemmer stemmer;
    WordFormsToTry("look up", &stemmer);
    WordFormsToTry("\u4f60\u597d", &stemmer);
    WordFormsToTry("mother-in-law", &stemmer);
    // One stemmer serves all three calls, so this is their joint record. The joined motherinlaw is
    // asked about, but the spaced form is a phrase and is not.
    EXPECT_THAT(stemmer.asked, ElementsAre("mother-in-law", "motherinlaw"));
}

TEST(WordForms, WithoutAStemmerOnlyTheSurfaceForms)
{
    EXPECT_THAT(WordFormsToTry("Running", nullptr), ElementsAre("Running", "running"));
}

TEST(WordForms, MalformedTextGivesFormsOfValidText)
{
    // The literal is split because a hex escape takes in every hex digit that follows: joined,
    // \xfe and c would be read as the single escape \xfec.
    const std::vector<std::string> forms = WordFormsToTry("ab\xff\xfe"
                                                          "c",
                                                          nullptr);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0], "ab\uFFFD\uFFFD"
                        "c");
    EXPECT_THAT(WordFormsToTry("\xe2\x80", nullptr), ElementsAre("\uFFFD"));
}

// Lookup ignores case, so Went finds go. A word that is already a base, such as run, gives an
// empty list and not itself.
TEST(IrregularForms, TheBuiltInListGivesBaseForms)
{
    const CIrregularForms& list = CIrregularForms::BuiltIn();
    const struct
    {
        const char* word;
        std::vector<std::string> bases;
    } cases[] = {
        {"went", {"go"}},
        {"gone", {"go"}},
        {"Went", {"go"}},
        {"children", {"child"}},
        {"mice", {"mouse"}},
        {"geese", {"goose"}},
        {"teeth", {"tooth"}},
        {"was", {"be"}},
        {"is", {"be"}},
        {"ran", {"run"}},
        {"written", {"write"}},
        {"better", {"good", "well"}},
        {"lying", {"lie"}},
        {"lay", {"lie"}},
        {"analyses", {"analysis"}},
        {"women", {"woman"}},
        {"run", {}},
        {"go", {}},
        {"apple", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(list.BasesOf(c.word), ElementsAreArray(c.bases)) << c.word;
}

// The first word of a line is the base and the rest are its forms. The word went stands under go
// and wend and gives both, in line order. LAY gives lie, although lay is also the base of laid,
// and "no no" adds nothing because the form equals its base.
TEST(IrregularForms, ReadsLinesOfBaseAndForms)
{
    CIrregularForms list("# a comment line\n"
                         "go went gone   # past and participle\r\n"
                         "\n"
                         "lonely\n"
                         "  Lie\tLay lain\n"
                         "lay laid\n"
                         "wend went\n"
                         "no no");
    EXPECT_THAT(list.Stems("went"), ElementsAre("go", "wend"));
    EXPECT_THAT(list.Stems("LAY"), ElementsAre("lie"));
    EXPECT_THAT(list.Stems("laid"), ElementsAre("lay"));
    EXPECT_THAT(list.Stems("lonely"), IsEmpty());
    EXPECT_THAT(list.Stems("no"), IsEmpty());
    EXPECT_THAT(list.Stems("comment"), IsEmpty());
    EXPECT_THAT(list.Stems("gone"), ElementsAre("go"));
}

// Candidates follow spelling rules and need not be real words. From running, cutting ing leaves
// runn, and undoubling the n gives run. From hoping it leaves hop, but hope with its e restored
// goes first. A capital or accented letter gives an empty list.
TEST(RegularEndings, CandidatesMostLikelyFirst)
{
    const struct
    {
        const char* word;
        std::vector<std::string> forms;
    } cases[] = {
        {"running", {"runn", "run"}},
        {"adding", {"add", "ad"}},
        {"hoping", {"hope", "hop"}},
        {"taking", {"take", "tak"}},
        {"eating", {"eat", "eate"}},
        {"using", {"use", "us"}},
        {"stopped", {"stopp", "stop"}},
        {"wanted", {"want", "wante"}},
        {"studied", {"study"}},
        {"agreed", {"agree"}},
        {"seed", {}},
        {"need", {}},
        {"thing", {}},
        {"bring", {}},
        {"shed", {}},
        {"bigger", {"big"}},
        {"happiest", {"happy"}},
        {"teacher", {}},
        {"apple", {}},
        {"Running", {}},
        {"caf\u00e9s", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(FormsWithoutRegularEnding(c.word), ElementsAreArray(c.forms)) << c.word;
}
