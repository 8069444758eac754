// Looking words up in the dictionaries on the machine: Debian's GCIDE and WordNet as dictd
// ships them, and StarDict dictionaries written here in each of the format's variants.
#include "CDictionaryShelf.h"
#include "DictionarySearchFolders.h"
#include "StarDictWriter.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Checks what a CDictionaryShelf answers when it is given folders and asked for word forms. Most
// tests fill a TempFolder, with links to installed dictd databases or with files from
// WriteStarDict, build a shelf over it, call LookUp and compare the entries, often through Shown.
// The shelf opens its dictionaries on first use, so the number found is read after a look-up, save
// where the delay itself is tested. The last test needs no shelf: it checks the list of folders
// worked out from the environment's values.
const char* const kGcide = "The Collaborative International Dictionary of English v.0.48";
const char* const kWordNet = "WordNet (r) 3.0 (2006)";

/// What a look-up showed: each entry as "dictionary|headword".
std::vector<std::string> Shown(const DictionaryLookup& lookup)
{
    std::vector<std::string> shown;
    for (const DictionaryEntry& entry : lookup.entries)
        shown.push_back(entry.dictionary + "|" + entry.headword);
    return shown;
}

// std::unique drops only neighbouring repeats, and erase cuts off the tail it leaves. "G|Apple",
// "G|Apple", "W|apple" become two values, but a repeat that returns after another value stays and
// fails the comparison, so the order of the dictionaries is checked too.
std::vector<std::string> Unique(std::vector<std::string> values)
{
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

TEST(DictdDictionaries, DebianGcideAndWordNetAnswerLookUps)
{
    ASSERT_TRUE(fs::exists("/usr/share/dictd/gcide.index") &&
                fs::exists("/usr/share/dictd/wn.index"))
        << "scripts/install installs dict-gcide and dict-wn";
    // Only the two, whatever else is installed there.
    TempFolder folder;
    // A dictd database is an index and a data file of the same base name, so both halves of each
    // are linked under their own names.
    for (const char* name : {"gcide.index", "gcide.dict.dz", "wn.index", "wn.dict.dz"})
        fs::create_symlink(std::string("/usr/share/dictd/") + name, folder.Path(name));
    CDictionaryShelf shelf({{folder.Path(), DictionaryFormat::Dictd}});

    // One look-up: the forms offered in order, the form that should answer, spelt as it was asked,
    // and the entries shown. When no form answers, the expected form is blank and the list empty.
    struct Case
    {
        std::vector<std::string> forms;
        std::string form;
        std::vector<std::string> shown; // duplicates from one dictionary counted once
    };
    // Case is ignored but punctuation counts: "jack-o'-lantern" is found and "jack o lantern" is
    // not. Of "qwzxvk", a blank, "child" and "children", the first two are passed over and "child"
    // answers, so "children" adds nothing. Headwords beginning "00-database" hold a dictd
    // database's facts about itself and must not be shown as words.
    const std::vector<Case> cases = {
        {{"apple"}, "apple", {std::string(kGcide) + "|Apple", std::string(kWordNet) + "|apple"}},
        {{"APPLE"}, "APPLE", {std::string(kGcide) + "|Apple", std::string(kWordNet) + "|apple"}},
        {{"Ice Cream"},
         "Ice Cream",
         {std::string(kGcide) + "|Ice cream", std::string(kWordNet) + "|ice cream"}},
        {{"baker's dozen"}, "baker's dozen", {std::string(kWordNet) + "|baker's dozen"}},
        {{"jack-o'-lantern"},
         "jack-o'-lantern",
         {std::string(kGcide) + "|Jack-o'-lantern", std::string(kWordNet) + "|jack-o'-lantern"}},
        {{"well-being"},
         "well-being",
         {std::string(kGcide) + "|Well-being", std::string(kWordNet) + "|well-being"}},
        {{"jack o lantern"}, "", {}},
        {{"qwzxvk"}, "", {}},
        {{"qwzxvk", "", "child", "children"},
         "child",
         {std::string(kGcide) + "|Child", std::string(kWordNet) + "|child"}},
        {{"00-database-short"}, "", {}},
    };
    for (const Case& c : cases)
    {
        const DictionaryLookup lookup = shelf.LookUp(c.forms);
        SCOPED_TRACE(c.forms.front());
        EXPECT_EQ(lookup.form, c.form);
        EXPECT_EQ(Unique(Shown(lookup)), c.shown);
    }
    EXPECT_EQ(shelf.DictionaryCount(), 2u);
    EXPECT_TRUE(shelf.TakeNewlyDamaged().empty());

    // The articles as the dictionaries give them: the headword line first.
    const DictionaryLookup apple = shelf.LookUp({"apple"});
    // This must stop the test on failure, since front and back need entries. GCIDE may give
    // several entries for one word, so WordNet's is taken from the back and not by a fixed index.
    ASSERT_GE(apple.entries.size(), 2u);
    EXPECT_THAT(apple.entries.front().text, StartsWith("Apple \\Ap\"ple\\"));
    EXPECT_THAT(apple.entries.back().text, StartsWith("apple\n    n 1: fruit with red"));
    EXPECT_FALSE(apple.entries.back().isHtml);
}

// Each line is the headword, its synonyms after bars, a tab and the article. The doubled backslash
// leaves a backslash and an "n" in the text, which must come out of the look-up as a real line
// break.
const char* const kTab = "apple|apples|pomme\tA round fruit.\\nIt grows on trees.\n"
                         "Apple\tA company.\n"
                         "run|ran\tTo move fast.\n"
                         "你好\t<b>hello</b>\n"
                         "zebra\tA striped animal.\n";

struct Variant
{
    // Becomes the end of the test's name, so gtest allows only letters, digits and underscores
    // here, and no two variants may share one.
    const char* name;
    StarDictOptions options;
};

class StarDictVariants : public ::testing::TestWithParam<Variant>
{
};

// Runs once for each Variant with the same words, so the answers may not depend on how the index
// and the articles are packed.
TEST_P(StarDictVariants, AnswerLookUpsInEveryVariant)
{
    TempFolder folder;
    StarDictOptions options = GetParam().options;
    ASSERT_FALSE(WriteStarDict(folder.Path(), "test", StarDictWordsFromTab(kTab), options).empty());
    CDictionaryShelf shelf({{folder.Path(), DictionaryFormat::StarDict}});

    // The headword spelt as asked first, then those differing in case.
    DictionaryLookup lookup = shelf.LookUp({"apple"});
    EXPECT_THAT(Shown(lookup), ElementsAre("Test Dictionary|apple", "Test Dictionary|Apple"));
    ASSERT_EQ(lookup.entries.size(), 2u);
    EXPECT_EQ(lookup.entries[0].text, "A round fruit.\nIt grows on trees.");
    EXPECT_FALSE(lookup.entries[0].isHtml);
    // No headword is spelt "APPLE", so neither has precedence by spelling and the capital comes
    // first, the reverse of the look-up above.
    EXPECT_THAT(Shown(shelf.LookUp({"APPLE"})),
                ElementsAre("Test Dictionary|Apple", "Test Dictionary|apple"));

    lookup = shelf.LookUp({"你好"});
    EXPECT_EQ(lookup.form, "你好");
    ASSERT_EQ(lookup.entries.size(), 1u);
    EXPECT_EQ(lookup.entries[0].text, "<b>hello</b>");

    // Synonyms only when no form is a headword; the form is then the headword.
    lookup = shelf.LookUp({"ran", "runs"});
    EXPECT_EQ(lookup.form, "run");
    EXPECT_THAT(Shown(lookup), ElementsAre("Test Dictionary|run"));
    EXPECT_EQ(shelf.LookUp({"Pomme"}).form, "apple");
    // "apples" is a synonym of "apple" and is offered first, yet "zebra" wins because it is a
    // headword. Headwords are tried for all the forms before any synonym is.
    EXPECT_EQ(shelf.LookUp({"apples", "zebra"}).form, "zebra");
    // Neither the beginning of a headword nor a plural the dictionary does not list is a match,
    // and a blank form is passed over.
    EXPECT_EQ(shelf.LookUp({"zebr", "zebras", ""}).form, "");

    EXPECT_EQ(shelf.DictionaryCount(), 1u);
    EXPECT_TRUE(shelf.TakeNewlyDamaged().empty());
}

// The three flags are told apart only by position: 64-bit offsets, compressed index, compressed
// articles. StarDict has 64-bit offsets only from version 3.0.0, so a variant that sets the first
// flag must pass that version.
StarDictOptions Options(std::string version, bool offsets64, bool gzipIndex, bool dictzip)
{
    StarDictOptions options;
    options.version = std::move(version);
    options.offsets64 = offsets64;
    options.gzipIndex = gzipIndex;
    options.dictzip = dictzip;
    return options;
}

// The blank first argument leaves out the instance prefix, and the lambda at the end names each
// run after its variant instead of its number.
INSTANTIATE_TEST_SUITE_P(
    , StarDictVariants,
    ::testing::Values(Variant{"plain", Options("2.4.2", false, false, false)},
                      Variant{"dictzip", Options("2.4.2", false, false, true)},
                      Variant{"gzipIndex", Options("2.4.2", false, true, true)},
                      Variant{"offsets64", Options("3.0.0", true, false, false)},
                      Variant{"offsets64Dictzip", Options("3.0.0", true, true, true)},
                      Variant{"version3Offsets32", Options("3.0.0", false, false, false)}),
    [](const auto& info) { return std::string(info.param.name); });

// Lower-case types are text ended by a zero byte, upper-case ones are data with their length in
// front. The "W" field of 300 zero bytes can therefore be passed over only by its length; stopping
// at a zero would lose the "g" field behind it. The picture's bytes are given an explicit length
// of 6 because they contain a zero too.
TEST(StarDictArticles, FieldsAreTypedBySequenceOrByTheirOwnLetters)
{
    TempFolder folder;
    // Without a type sequence each field names its type: phonetics and meaning in plain
    // text, a picture that is left out, HTML that makes the whole entry HTML.
    std::vector<StarDictWord> words = {
        {"cat", {{'t', "kæt"}, {'m', "A small animal."}}, {}},
        {"dog", {{'P', std::string("\x89PNG\0\x01", 6)}, {'h', "<i>Canis</i>"}, {'m', "a < b"}}, {}},
        {"picture", {{'P', "bytes"}}, {}},
        {"sound", {{'W', std::string(300, '\0')}, {'g', "<span>woof</span>"}}, {}},
    };
    StarDictOptions untyped;
    untyped.sameTypeSequence = "";
    untyped.bookname = "Untyped";
    WriteStarDict(folder.Path(), "untyped", words, untyped);
    // With one, only the last field goes without its terminator or length.
    StarDictOptions typed;
    typed.sameTypeSequence = "tm";
    typed.bookname = "Typed";
    WriteStarDict(folder.Path(), "typed", {{"cat", {{'t', "kat"}, {'m', "Felis."}}, {}}}, typed);
    CDictionaryShelf shelf({{folder.Path(), DictionaryFormat::Any}});

    // "typed" sorts before "untyped", so it answers first although it was written second.
    DictionaryLookup lookup = shelf.LookUp({"cat"});
    ASSERT_EQ(lookup.entries.size(), 2u);
    EXPECT_EQ(lookup.entries[0].dictionary, "Typed");
    EXPECT_EQ(lookup.entries[0].text, "kat\nFelis.");
    EXPECT_EQ(lookup.entries[1].text, "kæt\nA small animal.");
    EXPECT_FALSE(lookup.entries[1].isHtml);

    // The picture is dropped, and the HTML field makes the entry HTML. The plain field must then
    // be escaped, "a < b" becoming "a &lt; b", and is joined by a line-break tag where plain
    // entries use a newline.
    lookup = shelf.LookUp({"dog"});
    ASSERT_EQ(lookup.entries.size(), 1u);
    EXPECT_TRUE(lookup.entries[0].isHtml);
    EXPECT_EQ(lookup.entries[0].text, "<i>Canis</i><br>a &lt; b");

    // With its only field left out the entry has nothing to show, so it is not returned at all.
    // Leaving a field out does not count as damage, as the last check confirms.
    EXPECT_TRUE(shelf.LookUp({"picture"}).entries.empty());
    lookup = shelf.LookUp({"sound"});
    ASSERT_EQ(lookup.entries.size(), 1u);
    EXPECT_EQ(lookup.entries[0].text, "<span>woof</span>");
    EXPECT_TRUE(shelf.TakeNewlyDamaged().empty());
}

TEST(StarDictArticles, DictzipArticlesAcrossChunksReadWhole)
{
    TempFolder folder;
    // dictzip's chunks hold about 58 KB: articles that straddle them, and many after them.
    std::vector<StarDictWord> words;
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i)
    {
        std::string text;
        // The size cycles with i: 500 bytes for 0, 20500 for 1, up to 120500 for 6, which spans
        // more than two chunks. Every piece carries both numbers, as in "w6.0 w6.1", so text read
        // from a wrong place cannot pass for the right one.
        for (int j = 0; text.size() < std::size_t(500 + (i % 7) * 20000); ++j)
            text += "w" + std::to_string(i) + "." + std::to_string(j) + " ";
        texts.push_back(text);
        words.push_back({"word" + std::to_string(1000 + i), {{'m', text}}, {}});
    }
    StarDictOptions options;
    options.dictzip = true;
    ASSERT_FALSE(WriteStarDict(folder.Path(), "big", words, options).empty());
    // Makes sure the articles really are compressed; otherwise the test would pass without reading
    // a chunk.
    ASSERT_TRUE(fs::exists(folder.Path("big.dict.dz")));
    CDictionaryShelf shelf({{folder.Path(), DictionaryFormat::StarDict}});
    // The order jumps forwards and backwards, so an article must be found wherever the one before
    // it was read. Numbers 6 and 13 are among the longest, 0 among the shortest.
    for (int i : {0, 6, 59, 13, 30, 31, 5, 58})
    {
        const DictionaryLookup lookup = shelf.LookUp({"WORD" + std::to_string(1000 + i)});
        ASSERT_EQ(lookup.entries.size(), 1u) << i;
        EXPECT_EQ(lookup.entries[0].text, texts[i]) << i;
    }
}

TEST(DictionaryShelf, AsksDictionariesInFolderOrderAndFindsNewOnesOnOpen)
{
    TempFolder first, second;
    StarDictOptions a;
    a.bookname = "A";
    StarDictOptions b;
    b.bookname = "B";
    fs::create_directories(second.Path("nested/deeper"));
    WriteStarDict(second.Path("nested/deeper"), "b", StarDictWordsFromTab("word\tfrom B\n"), b);
    WriteStarDict(first.Path(), "a", StarDictWordsFromTab("word\tfrom A\n"), a);
    // A StarDict folder is not searched for dictd databases, nor the other way round.
    WriteBytes(first.Path("d.index"), "word\tA\tL\n");
    // The index line gives offset and length in dictd's base 64, where A is 0 and L is 11. Eleven
    // bytes from the start are "word", the newline and "from D"; the newline at the end is not
    // part of the article.
    WriteBytes(first.Path("d.dict"), "word\nfrom D\n");
    WriteStarDict(second.Path(), "c", StarDictWordsFromTab("word\tfrom C\n"), StarDictOptions{});
    // Only "A" can answer: the missing folder is passed over, and the second folder holds StarDict
    // files but is searched for dictd ones.
    CDictionaryShelf shelf({{first.Path(), DictionaryFormat::StarDict},
                            {"/nowhere/at/all", DictionaryFormat::Any},
                            {second.Path(), DictionaryFormat::Dictd}});
    EXPECT_EQ(shelf.DictionaryCount(), 0u) << "nothing is opened before it is asked for";
    EXPECT_THAT(Shown(shelf.LookUp({"word"})), ElementsAre("A|word"));

    // The third folder is the first one spelt another way and must not give its dictionaries
    // again. Within the second folder "c" sorts before "nested", so "Test Dictionary" precedes
    // "B".
    CDictionaryShelf any({{second.Path(), DictionaryFormat::Any},
                          {first.Path(), DictionaryFormat::Any},
                          {first.Path() + "/.", DictionaryFormat::Any}});
    EXPECT_THAT(Shown(any.LookUp({"word"})),
                ElementsAre("Test Dictionary|word", "B|word", "A|word", "d|word"));
    EXPECT_EQ(any.LookUp({"word"}).entries.back().text, "word\nfrom D");

    // Opening again adds what has come since, and nothing twice.
    fs::create_directories(first.Path("later"));
    StarDictOptions later;
    later.bookname = "Later";
    WriteStarDict(first.Path("later"), "later", StarDictWordsFromTab("word\tlater\n"), later);
    // The shelf has already been opened by a look-up, so the new dictionary is found only through
    // this call: four before, five after.
    any.Open();
    EXPECT_EQ(any.DictionaryCount(), 5u);
    EXPECT_THAT(Shown(any.LookUp({"word"})),
                ElementsAre("Test Dictionary|word", "B|word", "A|word", "d|word", "Later|word"));
}

TEST(DictionaryShelf, SearchFoldersFollowTheEnvironment)
{
    const auto paths = [](const std::vector<DictionaryFolder>& folders)
    {
        std::vector<std::string> shown;
        for (const DictionaryFolder& folder : folders)
            shown.push_back(folder.path.string() + (folder.format == DictionaryFormat::StarDict
                                                        ? " stardict"
                                                        : folder.format == DictionaryFormat::Dictd
                                                              ? " dictd"
                                                              : " any"));
        return shown;
    };
    // The values are passed as arguments, so the test leaves the process's environment alone. With
    // the first and last blank, no extra folder is listed and the data folder falls back to one
    // under the home folder.
    EXPECT_THAT(paths(DictionarySearchFolders("", "/home/li", "")),
                ElementsAre("/usr/share/stardict/dic stardict", "/home/li/.stardict/dic stardict",
                            "/home/li/.local/share/vocarell/dictionaries any",
                            "/usr/share/dictd dictd"));
    // The extra folder goes in before the system's dictd folder, and the data folder replaces the
    // one under home instead of joining it.
    EXPECT_THAT(paths(DictionarySearchFolders("/media/dicts", "/home/li", "/data")),
                ElementsAre("/usr/share/stardict/dic stardict", "/home/li/.stardict/dic stardict",
                            "/data/vocarell/dictionaries any", "/media/dicts any",
                            "/usr/share/dictd dictd"));
    // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
    EXPECT_THAT(paths(DictionarySearchFolders("", "/home/li", "data")),
                ::testing::Contains("/home/li/.local/share/vocarell/dictionaries any"));
}
} // namespace
