// The learner's takes on disk: three per sentence, newest first, a size limit over every
// lesson of the library, deleting a lesson's takes, and failures that leave nothing behind.
#include "CTakeStore.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono;

/// Writes one byte a sample, so that a take's size is known; fails when told to.
class CByteEncoder : public IAudioEncoder
{
public:
    // Stays in force for every later encode until the test clears it.
    bool fail = false;
    bool Encode(const std::vector<float>& samples, int, const std::string& path,
                std::string& error) override
    {
        // Returns before anything is written, so whatever a failed take leaves on disk comes from
        // the store.
        if (fail)
        {
            error = "编码失败";
            return false;
        }
        // The sample rate and the values are ignored: Samples(100) becomes a file of 100 bytes,
        // the unit in which the size limit is tested.
        WriteBytes(path, std::string(samples.size(), 'x'));
        return true;
    }
};

/// A clock that moves a second each time it is read.
struct SteppingClock
{
    system_clock::time_point at = system_clock::time_point(seconds(1700000000));
    // Steps before it answers, so the first reading is one second after `at` and no two readings
    // agree unless a test turns the clock back.
    system_clock::time_point operator()() { return at += seconds(1); }
};

std::vector<float> Samples(std::size_t count)
{
    return std::vector<float>(count, 0.1f);
}

std::string Name(const std::string& path)
{
    return std::filesystem::path(path).filename();
}

class TakeStoreTest : public ::testing::Test
{
protected:
    TempFolder folder;
    SteppingClock clock;
    // The store calls the fixture's own clock through `this`. Handing it a copy would leave a test
    // no way to move the time by changing `clock.at`.
    CTakeStore store{[this] { return clock(); }};
    CByteEncoder encoder;

    // Keeps a take that is expected to succeed; tests of failure call the store directly. It uses
    // EXPECT because GoogleTest's fatal checks cannot stand in a function that returns a value.
    std::string Keep(const std::string& recording, const std::string& text, std::size_t bytes = 10)
    {
        std::string error;
        const std::string path = store.Keep(recording, text, Samples(bytes), 16000, encoder, error);
        EXPECT_FALSE(path.empty()) << error;
        return path;
    }
};
} // namespace

TEST(TakeStore, TheFolderIsNamedAfterTheRecording)
{
    // Only an extension of the last part is replaced: the dot in "/x.y" belongs to a folder, and
    // ".mp3" is a whole name without an extension.
    EXPECT_EQ(CTakeStore::FolderOf("/x/Lesson 1.mp3"), "/x/Lesson 1.takes");
    EXPECT_EQ(CTakeStore::FolderOf("/x.y/Lesson"), "/x.y/Lesson.takes");
    EXPECT_EQ(CTakeStore::FolderOf("/x/.mp3"), "/x/.mp3.takes");
}

TEST_F(TakeStoreTest, ASentenceKeepsItsLatestThreeTakesNewestFirst)
{
    const std::string recording = folder.Path("Lesson 1.mp3");
    std::vector<std::string> kept;
    // Five takes for three places: kept[0] and kept[1] have to go.
    for (int i = 0; i < 5; ++i)
        kept.push_back(Keep(recording, "Hello there."));
    // One other punctuation mark makes another sentence, with its own three places.
    const std::string other = Keep(recording, "Hello there!");

    EXPECT_EQ(CTakeStore::TakesOf(recording, "Hello there."),
              (std::vector<std::string>{kept[4], kept[3], kept[2]}));
    EXPECT_EQ(CTakeStore::TakesOf(recording, "Hello there!"), std::vector<std::string>{other});
    EXPECT_TRUE(CTakeStore::TakesOf(recording, "Hello").empty());
    EXPECT_EQ(std::filesystem::path(kept[0]).parent_path(), folder.Path("Lesson 1.takes"));
    EXPECT_FALSE(std::filesystem::exists(kept[0]));
    // Takes within one millisecond still get a file each.
    clock.at -= seconds(1);
    // The clock was set back a second and steps forward when read, so this reading repeats the
    // last one. Names made from the time alone would collide and the older take would be
    // overwritten.
    const std::string again = Keep(recording, "Hello there!");
    EXPECT_EQ(CTakeStore::TakesOf(recording, "Hello there!").size(), 2u);
    EXPECT_NE(again, other);
}

TEST_F(TakeStoreTest, OddStartTextsAndLessonNamesKeepTheirTakesApart)
{
    const std::string recording = folder.Path("第1课 «Ça va?» 'x'.mp3");
    // "a/b", "a_b" and "a\\b" would share a name if odd characters simply became underscores. The
    // 300 letters are too long for a file name, and the last long text has characters of several
    // bytes near where a name might be cut.
    const std::vector<std::string> texts = {
        "a/b",      "a_b", "a\\b",         "tab\there",           "..",
        ".hidden",  "",    "你好，世界！", std::string(300, 'z'), std::string(100, 'z') + "你好",
        "*?<>|\"$`"};
    // All texts are kept before the first is looked up, so two that share a name would show as two
    // takes where one is expected.
    for (const std::string& text : texts)
        Keep(recording, text);
    for (const std::string& text : texts)
    {
        const auto takes = CTakeStore::TakesOf(recording, text);
        ASSERT_EQ(takes.size(), 1u) << text;
        // Counted in bytes, not characters, as the usual limit of 255 for a file name is.
        EXPECT_LT(Name(takes[0]).size(), 255u);
        // A leading dot would hide the take and make it look like the unfinished ".take-" files
        // that deleting clears away.
        EXPECT_NE(Name(takes[0])[0], '.');
    }
}

TEST_F(TakeStoreTest, TheSizeLimitRemovesTheOldestTakesOfAnyLesson)
{
    TempFolder other;
    const std::string a = folder.Path("A.mp3"), b = other.Path("B.mp3");
    // The clock makes these four ever newer, and they alternate between two library folders, so
    // age has to be compared across lessons.
    const std::string a1 = Keep(a, "one", 100);
    const std::string b1 = Keep(b, "one", 100);
    const std::string a2 = Keep(a, "two", 100);
    const std::string b2 = Keep(b, "two", 100);
    // Not a take, so it must be neither removed nor counted: its 1000 bytes alone would break the
    // limit and cost a2 as well.
    WriteBytes(folder.Path("A.takes/notes.txt"), std::string(1000, 'n'));

    // 400 bytes of takes are over 250; without a1 they are 300, without b1 200, and there it
    // stops. The first folder is listed twice on purpose: counting its takes twice could push out
    // a2.
    CTakeStore::KeepUnder({folder.Path(), other.Path(), folder.Path()}, 250);
    EXPECT_FALSE(std::filesystem::exists(a1));
    EXPECT_FALSE(std::filesystem::exists(b1));
    EXPECT_TRUE(std::filesystem::exists(a2));
    EXPECT_TRUE(std::filesystem::exists(b2));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("A.takes/notes.txt")));

    // Even a limit below one take spares the newest, which the learner just recorded.
    CTakeStore::KeepUnder({folder.Path(), other.Path()}, 0);
    // The spared take is the newest of all folders together, not one for each lesson, so a2 goes
    // and b2 stays.
    EXPECT_FALSE(std::filesystem::exists(a2));
    EXPECT_TRUE(std::filesystem::exists(b2));
}

TEST_F(TakeStoreTest, DeletingALessonsTakesLeavesOtherLessonsAndTheLearnersFiles)
{
    const std::string a = folder.Path("A.mp3"), b = folder.Path("B.mp3");
    Keep(a, "one");
    Keep(a, "two");
    const std::string kept = Keep(b, "one");
    std::string error;
    EXPECT_TRUE(CTakeStore::DeleteLessonTakes(a, error)) << error;
    // With no other files in it, the folder goes along with the takes.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("A.takes")));
    EXPECT_TRUE(std::filesystem::exists(kept));

    Keep(b, "two");
    WriteBytes(folder.Path("B.takes/mine.txt"), "x");
    WriteBytes(folder.Path("B.takes/.take-Ab12Cd"), "half a take a killed program left");
    // Succeeds although the folder has to stay for the learner's file.
    EXPECT_TRUE(CTakeStore::DeleteLessonTakes(b, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(folder.Path("B.takes/mine.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("B.takes/.take-Ab12Cd")));
    EXPECT_TRUE(CTakeStore::TakesOf(b, "one").empty());
    // A lesson that never had takes has nothing to delete, which counts as success.
    EXPECT_TRUE(CTakeStore::DeleteLessonTakes(folder.Path("None.mp3"), error));
}

TEST_F(TakeStoreTest, AFolderThatCannotBeWrittenOrAFailedEncodeLeavesNothing)
{
    const std::string recording = folder.Path("A.mp3");
    const std::string first = Keep(recording, "one");
    encoder.fail = true;
    std::string error;
    // The earlier take of the same sentence must survive, so a failed take may not cost an older
    // one its place.
    EXPECT_EQ(store.Keep(recording, "one", Samples(10), 16000, encoder, error), "");
    // The encoder's own message has to appear somewhere in the one the store gives.
    EXPECT_NE(error.find("编码失败"), std::string::npos);
    EXPECT_EQ(CTakeStore::TakesOf(recording, "one"), std::vector<std::string>{first});

    // A lesson with no takes yet gets no empty folder from a failed take.
    error.clear();
    EXPECT_EQ(store.Keep(folder.Path("B.mp3"), "one", Samples(10), 16000, encoder, error), "");
    // The store may have to create the folder before it encodes, so a failure must not leave it
    // there.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("B.takes")));

    // A lesson under a file (as a read-only folder would, even for root): a clear message.
    encoder.fail = false;
    WriteBytes(folder.Path("file"), "x");
    // Emptied so that the message from the failure before cannot satisfy the check below.
    error.clear();
    EXPECT_EQ(store.Keep(folder.Path("file/C.mp3"), "one", Samples(10), 16000, encoder, error), "");
    // A search back from position 0 can match only at the very start. The message must begin this
    // way, and what follows the bracket is left open.
    EXPECT_EQ(error.rfind("无法保存录音（", 0), 0u) << error;
}
