/*
 * Checks the binary text record in memory and on disk, and the loading of a stored document built
 * on it. A tagged record has a tag, a length in UTF-16 units and the units, low byte first; the
 * untagged form counts bytes of legacy text. Many records are spelled out byte by byte, so writer
 * and reader are held to a fixed format and not merely to each other. The file tests also look at
 * the folder, since a save goes through a temporary file that must not remain. Tests that touch
 * the disk make their own TempFolder, so their order does not matter.
 */
#include "StoredDocument.h"
#include "TextRecordFile.h"
#include "TestFiles.h"
#include "UnicodeText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Takes ints so that values such as 0xFF can be listed without a cast; each must fit in one byte.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

/// The UTF-16LE bytes of `utf8`.
std::string Utf16Le(const std::string& utf8)
{
    // Has no byte-order mark, unlike Utf16File, because in a record the tag and length stand
    // before the units.
    std::string out;
    for (char16_t unit : Utf8ToUtf16(utf8))
    {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

TextReadResult Decode(const std::string& bytes)
{
    return DecodeTextRecord(bytes.data(), bytes.size());
}
} // namespace

TEST(TextRecordFile, LengthFieldTakesItsFormFromTheNumberOfUnits)
{
    // The cases sit on both sides of each change of form. Up to 254 units the length is one byte.
    // From 255 it is FF and 16 bits, so 255 gives FF FF 00. From 65534 it is FF FF FF and 32 bits:
    // 70000 is 0x11170, written 70 11 01 00. The 16-bit form stops at 65533 because 0xFFFF leads
    // to the 32-bit form, and the tag itself reads as FF followed by 0xFFFE.
    const struct
    {
        std::size_t units;
        std::string header;
    } cases[] = {
        {0, Bytes({0xFF, 0xFE, 0xFF, 0x00})},
        {1, Bytes({0xFF, 0xFE, 0xFF, 0x01})},
        {254, Bytes({0xFF, 0xFE, 0xFF, 0xFE})},
        {255, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00})},
        {65533, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    TempFolder folder;
    for (const auto& c : cases)
    {
        // Chinese characters and ASCII mixed, each one UTF-16 unit.
        std::string text;
        // "课" takes three bytes in UTF-8 but one UTF-16 unit, so a writer that counted bytes would
        // fail here.
        for (std::size_t i = 0; i < c.units; ++i)
            text += (i % 3 == 0) ? "课" : "a";
        const std::string path = folder.Path("lesson.run");
        ASSERT_TRUE(WriteTextRecordFile(path, text).ok) << c.units;

        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes.substr(0, c.header.size()), c.header) << c.units;
        // An exact size rules out padding or a terminator: 70000 units give 10 + 140000 bytes.
        EXPECT_EQ(bytes.size(), c.header.size() + 2 * c.units) << c.units;
        EXPECT_EQ(bytes.substr(c.header.size()), Utf16Le(text)) << c.units;

        const TextReadResult read = ReadTextRecordFile(path);
        ASSERT_TRUE(read.ok) << c.units << ": " << read.error;
        EXPECT_EQ(read.text, text) << c.units;
    }
}

TEST(TextRecordFile, CharactersOutsideTheBasicPlaneRoundTripAsSurrogatePairs)
{
    const std::string text = "生词 😀 𠀀\r\n<Data>&amp;</Data>";
    std::string record;
    ASSERT_TRUE(EncodeTextRecord(text, record));
    // 26 characters, of which "😀" and "𠀀" take two units each.
    EXPECT_EQ(static_cast<unsigned char>(record[3]), 28);
    EXPECT_EQ(record.size(), 4u + 2 * 28);
    const TextReadResult read = Decode(record);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.text, text);
}

TEST(TextRecordFile, ReadsEveryLengthFormAndTheUntaggedLegacyForm)
{
    const std::string gb = Encode("你好，Vocarell", "GB18030");
    // Three Chinese characters of two bytes and eight letters make 14, the length used in the
    // records below. It also stops the test if iconv cannot produce the encoding.
    ASSERT_EQ(gb.size(), 14u);
    // 300 is 0x012C, which appears below as 2C 01.
    const std::string longGb = std::string(300, 'x');
    // The untagged length counts bytes, the tagged one units. The reader must also accept a longer
    // length form than needed, such as one unit with a 32-bit length, though the writer picks the
    // short one.
    const struct
    {
        const char* name;
        std::string bytes;
        // Input that cannot be converted becomes U+FFFD, the bytes EF BF BD, and the rest is kept.
        // The expected literal is split before "A" because A is a hex digit and would join the
        // escape. The text with a zero needs its explicit size, or it would end at once.
        std::string text;
    } cases[] = {
        {"untagged one-byte length", Bytes({14}) + gb, "你好，Vocarell"},
        {"untagged 16-bit length", Bytes({0xFF, 0x2C, 0x01}) + longGb, longGb},
        {"untagged 32-bit length", Bytes({0xFF, 0xFF, 0xFF, 14, 0, 0, 0}) + gb, "你好，Vocarell"},
        {"untagged empty", Bytes({0}), ""},
        {"untagged invalid legacy bytes", Bytes({2, 0x81, 0x20}), "\xEF\xBF\xBD "},
        {"tagged 16-bit length of one unit", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 1, 0, 'A', 0}), "A"},
        {"tagged 32-bit length of one unit",
         Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'A', 0}), "A"},
        {"bytes after the text are ignored", Bytes({0xFF, 0xFE, 0xFF, 1, 'A', 0, 'B', 0, 'C'}),
         "A"},
        {"lone surrogate", Bytes({0xFF, 0xFE, 0xFF, 2, 0x3D, 0xD8, 'A', 0}),
         "\xEF\xBF\xBD"
         "A"},
        {"zero unit kept", Bytes({0xFF, 0xFE, 0xFF, 2, 0, 0, 'A', 0}), std::string("\0A", 2)},
    };
    for (const auto& c : cases)
    {
        const TextReadResult read = Decode(c.bytes);
        ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
        EXPECT_EQ(read.text, c.text) << c.name;
    }
}

TEST(TextRecordFile, RecordCutShortOrGarbageIsAnError)
{
    // Each record promises more than it holds. "text cut" wants three units, 6 bytes, and has 5.
    // The first byte of the garbage, 0x89, reads as an untagged length of 137 with only 7 bytes
    // after it. The huge length, 0x7FFFFFFF units, must be refused by comparing it with the bytes
    // present.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"tag only", Bytes({0xFF, 0xFE})},
        {"tag without length", Bytes({0xFF, 0xFE, 0xFF})},
        {"16-bit length cut", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x10})},
        {"32-bit length cut", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0})},
        {"text cut", Bytes({0xFF, 0xFE, 0xFF, 3, 'A', 0, 'B', 0, 'C'})},
        {"huge length", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"untagged text cut", Bytes({5, 'a', 'b'})},
        {"garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
    };
    for (const auto& c : cases)
    {
        const TextReadResult read = Decode(c.bytes);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_FALSE(read.error.empty()) << c.name;
        // A failed read gives no partial text, so a caller cannot mistake the beginning for the
        // whole.
        EXPECT_TRUE(read.text.empty()) << c.name;
    }
}

TEST(TextRecordFile, MissingFileGivesTheSystemsReason)
{
    TempFolder folder;
    const TextReadResult read = ReadTextRecordFile(folder.Path("absent.run"));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, std::strerror(ENOENT));
}

TEST(TextRecordFile, WritingReplacesTheFileAndKeepsItsPermissions)
{
    TempFolder folder;
    const std::string path = folder.Path("lesson.run");
    WriteBytes(path, "old content that is longer than the new one");
    // The save puts a new file in place of the old one, so the mode survives only if it is carried
    // over. 0640 differs from the 0600 that temporary files usually get.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    ASSERT_TRUE(WriteTextRecordFile(path, "new").ok);
    EXPECT_EQ(ReadTextRecordFile(path).text, "new");
    // The keyword struct is needed because a function is also called stat; the empty braces set
    // all fields to zero.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type, which st_mode holds together with the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"lesson.run"});
}

TEST(TextRecordFile, WritingThroughALinkReplacesTheLinkedFile)
{
    TempFolder folder;
    const std::string real = folder.Path("real.run");
    const std::string link = folder.Path("link.run");
    WriteBytes(real, "old");
    // Renaming a new file onto the link's own path would replace the link and leave real.run old,
    // so the save has to follow the link first.
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);

    ASSERT_TRUE(WriteTextRecordFile(link, "new").ok);
    struct stat info
    {
    };
    // lstat looks at the link itself, where stat would follow it to real.run.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadTextRecordFile(real).text, "new");
}

TEST(TextRecordFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    TempFolder folder;

    // A folder that does not exist.
    const FileWriteResult noFolder = WriteTextRecordFile(folder.Path("gone/lesson.run"), "x");
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.error, std::strerror(ENOENT));

    // A target that is a folder: the rename step would fail.
    ASSERT_TRUE(std::filesystem::create_directory(folder.Path("lesson.run")));
    const FileWriteResult onFolder = WriteTextRecordFile(folder.Path("lesson.run"), "x");
    // No exact message is asked for here, only that there is one.
    EXPECT_FALSE(onFolder.ok);
    EXPECT_FALSE(onFolder.error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("lesson.run")));
    // The folder in the way is the sole entry, so the failed save removed its temporary file.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"lesson.run"});

    // A read-only folder (root ignores permissions, so only checked for other users).
    if (::geteuid() != 0)
    {
        const std::string path = folder.Path("old.run");
        ASSERT_TRUE(WriteTextRecordFile(path, "old").ok);
        const std::string before = ReadBytes(path);
        // Without write permission on the folder no temporary file can be created in it, even
        // though old.run itself is writable.
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
        // The result is checked only after write permission is back, since the steps below need
        // the folder writable again.
        const FileWriteResult readOnly = WriteTextRecordFile(path, "new");
        ::chmod(folder.Path().c_str(), 0755);
        EXPECT_FALSE(readOnly.ok);
        EXPECT_EQ(readOnly.error, std::strerror(EACCES));
        EXPECT_EQ(ReadBytes(path), before);
        // The two entries are the folder lesson.run and the file old.run.
        EXPECT_EQ(folder.Entries().size(), 2u);

        // A file made read-only in a writable folder.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        // A rename needs write permission on the folder, not on the file it replaces. The save
        // therefore has to look at the file's own permission, or it would replace a read-only
        // file.
        const FileWriteResult readOnlyFile = WriteTextRecordFile(path, "new");
        EXPECT_FALSE(readOnlyFile.ok);
        EXPECT_EQ(readOnlyFile.error, std::strerror(EACCES));
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(folder.Entries().size(), 2u);
    }
}

TEST(StoredDocument, SaysWhetherThereIsADocumentOrWhyItCannotBeUsed)
{
    TempFolder folder;
    std::string record;
    ASSERT_TRUE(EncodeTextRecord("<Data/>", record));
    WriteBytes(folder.Path("good.run"), record);
    // A complete record of zero units: it reads without error, yet counts as Empty and not as
    // Read.
    WriteBytes(folder.Path("empty.run"), Bytes({0xFF, 0xFE, 0xFF, 0x00}));
    // The length 0x40 promises 64 units, 128 bytes, but a single unit follows.
    WriteBytes(folder.Path("short.run"), Bytes({0xFF, 0xFE, 0xFF, 0x40, 0x41, 0x00}));
    std::filesystem::create_directories(folder.Path("folder.run"));

    struct Case
    {
        const char* name;
        StoredDocument::State state;
    };
    for (const Case& c : {Case{"good.run", StoredDocument::State::Read},
                          Case{"none.run", StoredDocument::State::Missing},
                          Case{"empty.run", StoredDocument::State::Empty},
                          Case{"short.run", StoredDocument::State::Unreadable},
                          Case{"folder.run", StoredDocument::State::Unreadable}})
    {
        const StoredDocument document = ReadStoredDocument(folder.Path(c.name));
        EXPECT_EQ(document.state, c.state) << c.name;
        EXPECT_EQ(document.HasText(), c.state == StoredDocument::State::Read) << c.name;
        // A missing document is an ordinary state and carries no problem text; an empty or
        // unreadable one must say what is wrong.
        EXPECT_EQ(document.problem.empty(), c.state == StoredDocument::State::Read ||
                                                c.state == StoredDocument::State::Missing)
            << c.name;
    }
    EXPECT_EQ(ReadStoredDocument(folder.Path("good.run")).text, "<Data/>");
}

TEST(TextRecordFile, LongNamesSaveAndLeftoversOfAKilledSaveGoAtTheNextSave)
{
    TempFolder folder;
    // 250 bytes: the longest names a folder takes still save.
    const std::string longName = std::string(246, 'n') + ".run";
    ASSERT_TRUE(WriteTextRecordFile(folder.Path(longName), "<Data/>").ok);
    EXPECT_EQ(ReadTextRecordFile(folder.Path(longName)).text, "<Data/>");

    // A save killed before its rename left its temporary file; one held by a save under
    // way (locked) stays.
    WriteBytes(folder.Path(".vocarell-save-AbC123"), "half a record");
    WriteBytes(folder.Path(".vocarell-save-Held12"), "being written");
    const int held = ::open(folder.Path(".vocarell-save-Held12").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the opening of the file, not to the process, so the save below meets
    // it as a foreign lock although it runs in the same process. The descriptor must stay open
    // until the save is done.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Has the prefix but not the six characters that follow it in the other two names, so the
    // clean-up must leave it alone.
    WriteBytes(folder.Path(".vocarell-save-other-name"), "not ours");

    // A save under a different name, so the clean-up covers the folder and not just leftovers of
    // the same document.
    ASSERT_TRUE(WriteTextRecordFile(folder.Path("Lesson.run"), "<Data/>").ok);
    const std::vector<std::string> names = folder.Entries();
    auto has = [&](const std::string& name)
    { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_FALSE(has(".vocarell-save-AbC123"));
    EXPECT_TRUE(has(".vocarell-save-Held12"));
    EXPECT_TRUE(has(".vocarell-save-other-name"));
    EXPECT_TRUE(has("Lesson.run"));
    ::close(held);
}
