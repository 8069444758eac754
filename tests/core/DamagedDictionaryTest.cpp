// Damaged dictionaries: each is skipped and named once with its reason, while the others
// go on answering; nothing crashes, hangs or reads past a file.
#include "CDictionaryShelf.h"
#include "StarDictWriter.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One entry to a line: headword, tab, article. The cut positions and the counts in the reasons
// below follow from these three words, so changing them means working those numbers out again.
const char* const kTab = "apple\tA round fruit.\nbanana\tA long fruit.\ncherry\tA small fruit.\n";

/// Replaces the line of `path` that starts with `key` by `line`.
void SetIfoLine(const std::string& path, const std::string& key, const std::string& line)
{
    // The key must occur in the file, since otherwise find gives npos and replace throws
    // std::out_of_range. The first occurrence is taken. The new text may hold a line break, which
    // is how a case adds a line to the .ifo.
    std::string text = ReadBytes(path);
    const std::size_t at = text.find(key);
    text.replace(at, text.find('\n', at) - at, line);
    WriteBytes(path, text);
}

// The size must be below the present one to cut anything; a larger size would pad the file with
// zero bytes.
void CutTo(const std::string& path, std::uintmax_t size) { fs::resize_file(path, size); }

// One way to break a dictionary. The name becomes part of the test's name, so it must be unique
// and hold only letters and digits. The reason is a part of the expected message, not the whole of
// it.
struct Damage
{
    const char* name;
    bool dictzip;
    /// Damages the dictionary whose files are `base`.*.
    std::function<void(const std::string& base)> apply;
    const char* reason;
};

// GoogleTest finds this function by its name and argument type; without it, a failure would show
// the parameter as raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedStarDict : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DamagedStarDict, AreSkippedAndNamedOnceWhileTheOthersAnswer)
{
    const Damage& damage = GetParam();
    TempFolder folder;
    StarDictOptions good;
    good.bookname = "Good";
    WriteStarDict(folder.Path(), "a-good", StarDictWordsFromTab(kTab), good);
    StarDictOptions bad;
    bad.bookname = "Broken";
    bad.dictzip = damage.dictzip;
    ASSERT_FALSE(WriteStarDict(folder.Path(), "b-bad", StarDictWordsFromTab(kTab), bad).empty());
    // The damage is done before the shelf is made, so the shelf never sees the whole files.
    damage.apply(folder.Path("b-bad"));
    CDictionaryShelf shelf({{folder.Path(), DictionaryFormat::StarDict}});

    for (const char* word : {"apple", "cherry", "banana"})
    {
        const DictionaryLookup lookup = shelf.LookUp({word});
        // Both dictionaries were written from the same words, so exactly one entry shows that the
        // good one answers and the broken one adds nothing. ASSERT stops the test before
        // entries[0] is read from an empty list.
        ASSERT_EQ(lookup.entries.size(), 1u) << word;
        EXPECT_EQ(lookup.entries[0].dictionary, "Good");
    }
    const std::vector<std::string> damaged = shelf.TakeNewlyDamaged();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_THAT(damaged[0], HasSubstr(damage.reason));
    // Two forms of the name are accepted, because an emptied .ifo, for one, has no bookname left
    // to show.
    EXPECT_TRUE(damaged[0].rfind("Broken: ", 0) == 0 || damaged[0].rfind("b-bad.ifo: ", 0) == 0)
        << damaged[0];
    // Neither opening the shelf again nor another look-up may report the same dictionary a second
    // time.
    shelf.Open();
    shelf.LookUp({"apple"});
    EXPECT_TRUE(shelf.TakeNewlyDamaged().empty()) << "named once";
    EXPECT_EQ(shelf.DictionaryCount(), 1u);
}

// The index written from kTab holds 3 entries of 8 bytes after their headwords (6+7+7
// bytes with terminators): 44 bytes.
INSTANTIATE_TEST_SUITE_P(
    , DamagedStarDict,
    ::testing::Values(
        Damage{"IndexCutShort", false, [](const std::string& b) { CutTo(b + ".idx", 30); },
               "index holds 30 bytes where its .ifo says 44"},
        Damage{"IndexCutInAnEntry", false,
               [](const std::string& b)
               {
                   // The entries take 14, 15 and 15 bytes, so 40 bytes hold two whole ones (29)
                   // and 11 bytes of the third. The .ifo gets the same size, or the size check
                   // would report the file first, as in IndexCutShort.
                   CutTo(b + ".idx", 40);
                   SetIfoLine(b + ".ifo", "idxfilesize=", "idxfilesize=40");
               },
               "cut short after 2 entries"},
        Damage{"WrongWordCount", false,
               [](const std::string& b) { SetIfoLine(b + ".ifo", "wordcount=", "wordcount=4"); },
               "says 4 words but its index holds 3"},
        Damage{"OffsetPastTheDictsEnd", false,
               [](const std::string& b) { CutTo(b + ".dict", 30); }, "past the end"},
        Damage{"BadDictzipHeader", true,
               [](const std::string& b)
               {
                   std::string bytes = ReadBytes(b + ".dict.dz");
                   // The third byte of a gzip header names the compression method, which is 8 for
                   // deflate.
                   bytes[2] = 7;
                   WriteBytes(b + ".dict.dz", bytes);
               },
               "bad gzip header"},
        Damage{"DictzipChunkTableRunsPastTheFile", true,
               [](const std::string& b)
               {
                   std::string bytes = ReadBytes(b + ".dict.dz");
                   // In dictzip's header the chunk table begins at byte 22, with two bytes for
                   // each chunk's compressed size, low byte first. These bytes make the first
                   // chunk 32767 bytes long, far more than this small file holds.
                   bytes[22] = '\xff';
                   bytes[23] = '\x7f';
                   WriteBytes(b + ".dict.dz", bytes);
               },
               "cut short"},
        Damage{"GzipWithoutChunkTable", false,
               [](const std::string& b)
               {
                   WriteBytes(b + ".dict.dz", GzipBytes(ReadBytes(b + ".dict")));
                   // The plain file has to go, so that the compressed one is the only source of
                   // articles.
                   fs::remove(b + ".dict");
               },
               "without dictzip's chunk table"},
        Damage{"NotGzipAtAll", false,
               [](const std::string& b) { fs::rename(b + ".dict", b + ".dict.dz"); },
               "not gzip"},
        Damage{"EmptyIndex", false, [](const std::string& b) { CutTo(b + ".idx", 0); },
               "empty"},
        Damage{"EmptyDict", false, [](const std::string& b) { CutTo(b + ".dict", 0); },
               "empty"},
        Damage{"EmptyIfo", false, [](const std::string& b) { CutTo(b + ".ifo", 0); },
               "StarDict's dict ifo file"},
        Damage{"IfoWithAWrongFirstLine", false,
               [](const std::string& b)
               { SetIfoLine(b + ".ifo", "StarDict's", "StarDict's dict info file"); },
               "does not start with"},
        Damage{"UnknownVersion", false,
               [](const std::string& b) { SetIfoLine(b + ".ifo", "version=", "version=9.9"); },
               "unknown version"},
        Damage{"NoIndex", false, [](const std::string& b) { fs::remove(b + ".idx"); },
               "no .idx"},
        Damage{"HeadwordNotTerminated", false,
               [](const std::string& b)
               {
                   // These five bytes have no zero byte after the headword and no offset or size.
                   // The .ifo is set to 5 to match, so the size check passes and the entry itself
                   // is what fails.
                   WriteBytes(b + ".idx", "apple");
                   SetIfoLine(b + ".ifo", "idxfilesize=", "idxfilesize=5");
               },
               "cut short after 0 entries"},
        Damage{"SynonymPastTheIndex", false,
               [](const std::string& b)
               {
                   // A synonym is its word, a zero byte and a four-byte entry number, high byte
                   // first: 5 + 1 + 4 = 10 bytes. The number is 9, while the index has only
                   // entries 0 to 2. The explicit length is needed because a plain C string would
                   // end at the first zero byte.
                   WriteBytes(b + ".syn", std::string("pomme\0\0\0\0\x09", 10));
                   SetIfoLine(b + ".ifo", "bookname=", "bookname=Broken\nsynwordcount=1");
               },
               "leads past the end of its index"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedDictionaries, ADictzipChunkThatDoesNotInflateIsFoundAtLookUpAndNamedOnce)
{
    TempFolder folder;
    StarDictOptions good;
    good.bookname = "Good";
    WriteStarDict(folder.Path(), "a-good", StarDictWordsFromTab(kTab), good);
    StarDictOptions bad;
    bad.bookname = "Broken";
    bad.dictzip = true;
    WriteStarDict(folder.Path(), "b-bad", StarDictWordsFromTab(kTab), bad);
    // The header and chunk table stay whole; the compressed bytes after them do not.
    std::string bytes = ReadBytes(folder.Path("b-bad.dict.dz"));
    // Overwrites 22 bytes and leaves the last 8, which are gzip's checksum and length. The file
    // must be longer than 30 bytes, or the unsigned subtraction would wrap around.
    for (std::size_t i = bytes.size() - 30; i < bytes.size() - 8; ++i)
        bytes[i] = '\xff';
    WriteBytes(folder.Path("b-bad.dict.dz"), bytes);
    CDictionaryShelf shelf({{folder.Path(), DictionaryFormat::StarDict}});
    EXPECT_THAT(shelf.LookUp({"apple"}).entries.size(), 1u);
    // The damage shows only when an article is read. The few short articles fit in the first
    // chunk, so that is the one named.
    EXPECT_THAT(shelf.TakeNewlyDamaged(), ElementsAre(HasSubstr("Broken: chunk 0")));
    EXPECT_EQ(shelf.LookUp({"banana"}).entries.size(), 1u);
    EXPECT_TRUE(shelf.TakeNewlyDamaged().empty());
    EXPECT_EQ(shelf.DictionaryCount(), 1u);
}

TEST(DamagedDictionaries, DictdIndexesWithBadLinesAreSkipped)
{
    struct Case
    {
        const char* index;
        const char* reason;
    };
    for (const Case& c : {Case{"apple\tA\tL\nbanana\n", "line 2 of its index"},
                          Case{"apple\tA\t*\n", "line 1 of its index"},
                          Case{"apple\tA\tZZ\n", "past the end of its articles"},
                          Case{"", "empty"}})
    {
        // A new folder for each case keeps one case's files out of the next.
        TempFolder folder;
        WriteBytes(folder.Path("fruit.index"), c.index);
        WriteBytes(folder.Path("fruit.dict"), "apple\n  A fruit.\n");
        // Offsets and lengths are base-64 digits with A as 0. The article of apple starts at 0 and
        // is R = 17 bytes long; the entry with the dictionary's name starts at 17 and is f = 31
        // bytes long. In the bad index, ZZ is 25 * 64 + 25 = 1625, far beyond the 17 bytes of its
        // articles.
        WriteBytes(folder.Path("good.index"), "00-database-short\tR\tf\napple\tA\tR\n");
        WriteBytes(folder.Path("good.dict"), "apple\n  A fruit.\n00-database-short\n   Good Book\n");
        CDictionaryShelf shelf({{folder.Path(), DictionaryFormat::Dictd}});
        // The capital letter is deliberate: the index has "apple", and the look-up must find it
        // all the same.
        const DictionaryLookup lookup = shelf.LookUp({"Apple"});
        ASSERT_EQ(lookup.entries.size(), 1u) << c.index;
        EXPECT_EQ(lookup.entries[0].dictionary, "Good Book");
        EXPECT_EQ(lookup.entries[0].text, "apple\n  A fruit.\n");
        EXPECT_THAT(shelf.TakeNewlyDamaged(), ElementsAre(HasSubstr("fruit: ")));
        EXPECT_THAT(shelf.TakeNewlyDamaged(), ElementsAre()) << c.index;
    }
}
} // namespace
