// The practice record: what it keeps of each sentence and day, its file's round trip, and
// a file it cannot use kept aside and never written over.
#include "CPracticeStore.h"
#include "PracticeCharts.h"
#include "PracticeRecordFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace
{
const std::int64_t kNoon = 1765886400; // 2025-12-16 12:00 UTC

// Builds the record most tests here share. It holds four sentences and two days, and the counts
// and scores expected further down depend on these exact calls.
CPracticeRecord SampleRecord()
{
    CPracticeRecord record;
    record.RecordHeard("0.5", kNoon);
    record.RecordHeard("0.5", kNoon + 60);
    record.RecordDictation("0.5", 0.4, kNoon + 70);
    record.RecordDictation("0.5", 0.9, kNoon + 80);
    record.RecordTake("12.25", kNoon + 90);
    // The file names are listed separately from the take counted by the call before, so the count
    // and the list can be checked apart.
    record.SetTakeFiles("12.25", {"12.25 a1b2c3d4 20251216-120130-000.opus"});
    // A key that needs escaping in the document and one that is not UTF-8 text.
    record.RecordHeard("\"quoted\"\\ 与 中文", kNoon);
    // The score 7.5 is out of range on purpose. It is stored as 1, which later makes it the best
    // score in the chart data.
    record.RecordDictation("7.0", 7.5, kNoon);
    record.AddPracticeSeconds("2025-12-16", 125.25);
    record.AddPracticeSeconds("2025-12-15", 60);
    return record;
}
} // namespace

TEST(PracticeRecord, KeepsEachSentencesPracticeAndEachDaysTime)
{
    const CPracticeRecord record = SampleRecord();
    const SentencePractice* first = record.Find("0.5");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->heard, 2);
    EXPECT_EQ(first->dictation.size(), 2u);
    EXPECT_DOUBLE_EQ(first->BestScore(), 0.9);
    // The last practice is the time of the later dictation, not of the last hearing at 60 seconds
    // past noon.
    EXPECT_EQ(first->lastPractised, kNoon + 80);
    EXPECT_EQ(record.Find("12.25")->takes, 1);
    // A sentence with a take but no dictation has -1 as its best score, which sets it apart from a
    // dictation that scored 0.
    EXPECT_DOUBLE_EQ(record.Find("12.25")->BestScore(), -1);
    // A score out of range is kept within 0 to 1.
    EXPECT_DOUBLE_EQ(record.Find("7.0")->BestScore(), 1.0);
    // Looking up a sentence never practised gives null, so a caller must check the result before
    // using it.
    EXPECT_EQ(record.Find("3.0"), nullptr);
    EXPECT_DOUBLE_EQ(record.SecondsPerDay().at("2025-12-16"), 125.25);
}

TEST(PracticeRecord, FileRoundTripGivesTheSameRecordAndTheSameText)
{
    TempFolder folder;
    const std::string path = PracticeRecordPath(folder.Path(), "Lesson");
    EXPECT_EQ(path, folder.Path("Lesson.practice"));
    const CPracticeRecord record = SampleRecord();
    ASSERT_TRUE(WritePracticeRecordFile(path, record).ok);

    const PracticeRecordRead read = ReadPracticeRecordFile(path);
    ASSERT_EQ(read.state, PracticeRecordRead::State::Read) << read.problem;
    // Comparing the whole text catches a difference in any field that is written. The checks after
    // it look at single values, so that a value lost in both texts alike is noticed too.
    EXPECT_EQ(read.record.ToText(), record.ToText());
    EXPECT_EQ(read.record.Sentences().size(), record.Sentences().size());
    EXPECT_EQ(read.record.Find("\"quoted\"\\ 与 中文")->heard, 1);
    EXPECT_DOUBLE_EQ(read.record.Find("0.5")->dictation[0].score, 0.4);
    EXPECT_EQ(read.record.Find("0.5")->dictation[1].time, kNoon + 80);
    EXPECT_EQ(read.record.Find("12.25")->takeFiles,
              (std::vector<std::string>{"12.25 a1b2c3d4 20251216-120130-000.opus"}));
    // The document names its format and version.
    const auto document = nlohmann::json::parse(ReadBytes(path));
    EXPECT_EQ(document["format"], "vocarell-practice");
    EXPECT_EQ(document["version"], 1);

    // A file that does not exist has a state of its own, so a lesson without practice is not taken
    // for a damaged one.
    EXPECT_EQ(ReadPracticeRecordFile(folder.Path("None.practice")).state,
              PracticeRecordRead::State::Missing);
}

TEST(PracticeRecord, ADamagedFileIsKeptAsideAndTheRecordStartsAfresh)
{
    // Half of a valid document stands for a write that was cut off. The other cases include
    // well-formed JSON whose format, version or values are not accepted, which must be treated
    // just like unreadable bytes.
    const std::string good = SampleRecord().ToText();
    const struct
    {
        const char* name;
        // Held with its length, because the garbage case begins with a zero byte, where a plain C
        // string would end.
        std::string bytes;
    } damages[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"wrong version", R"({"format":"vocarell-practice","version":2,"sentences":{}})"},
        {"no version", R"({"format":"vocarell-practice","sentences":{}})"},
        {"another format", R"({"format":"other","version":1})"},
        {"garbage", std::string("\x00\xFF\x13 garbage \x80", 14)},
        {"empty", ""},
        {"negative count",
         R"({"format":"vocarell-practice","version":1,"sentences":{"1.0":{"heard":-1}}})"},
        {"score above one",
         R"({"format":"vocarell-practice","version":1,"sentences":{"1.0":{"dictation":[[5,1.5]]}}})"},
        {"bad day", R"({"format":"vocarell-practice","version":1,"days":{"yesterday":5}})"},
        {"take file not a name",
         R"({"format":"vocarell-practice","version":1,"sentences":{"1.0":{"takeFiles":[3]}}})"},
    };
    for (const auto& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        // Each case gets its own folder, so the file set aside by one case cannot meet that of the
        // next.
        TempFolder folder;
        const std::string path = folder.Path("Lesson.practice");
        WriteBytes(path, damage.bytes);

        CPracticeStore store;
        // Opening does the moving aside: the message tells of the new name, the old bytes are
        // found unchanged under “.broken”, and the record in memory is empty.
        const std::string message = store.Open(path);
        EXPECT_NE(message.find("已改名为"), std::string::npos) << message;
        EXPECT_EQ(ReadBytes(path + ".broken"), damage.bytes);
        EXPECT_TRUE(store.Record().Empty());

        // New practice after the damage is stored under the original name. The file set aside must
        // still hold its old bytes afterwards, so the learner's data can be recovered by hand.
        store.Change().RecordHeard("1.0", kNoon);
        ASSERT_TRUE(store.Store().ok);
        EXPECT_EQ(ReadPracticeRecordFile(path).record.Find("1.0")->heard, 1);
        EXPECT_EQ(ReadBytes(path + ".broken"), damage.bytes);
    }
}

TEST(PracticeRecord, ListsTheTakesKeptAndForgetsThemWhenDeleted)
{
    CPracticeRecord record = SampleRecord();
    // Listing no takes for a sentence never practised adds nothing; a change is reported.
    EXPECT_FALSE(record.SetTakeFiles("99.0", {}));
    EXPECT_EQ(record.Find("99.0"), nullptr);
    // The result tells whether the list changed. The sample already lists another file for this
    // sentence, so the first call gives true and the same list again gives false.
    EXPECT_TRUE(record.SetTakeFiles("12.25", {"b.opus", "a.opus"}));
    EXPECT_FALSE(record.SetTakeFiles("12.25", {"b.opus", "a.opus"}));
    // Listed takes are written; a record without them is written as before.
    EXPECT_NE(record.ToText().find("takeFiles"), std::string::npos);
    // Clearing resets both the count and the names, but the sentence itself stays in the record.
    record.ClearTakes();
    EXPECT_EQ(record.Find("12.25")->takes, 0);
    EXPECT_TRUE(record.Find("12.25")->takeFiles.empty());
    EXPECT_EQ(record.ToText().find("takeFiles"), std::string::npos);
}

TEST(PracticeRecord, AFileThatCanBeNeitherUsedNorMovedIsNeverWrittenOver)
{
    // The test relies on the folder's permissions stopping the rename, and they do not bind root,
    // so the run is skipped there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may rename in a folder it cannot write";
    TempFolder folder;
    const std::string path = folder.Path("Lesson.practice");
    // The file is written before the folder loses its write permission, since a new file could not
    // be created in it afterwards.
    WriteBytes(path, "garbage");
    ::chmod(folder.Path().c_str(), 0555);
    CPracticeStore store;
    // The file can neither be read as a record nor renamed, so the store says it will not write,
    // and from then on refuses to.
    EXPECT_NE(store.Open(path).find("不会写入"), std::string::npos);
    EXPECT_TRUE(store.KeepsFile());
    store.Change().RecordHeard("1.0", kNoon);
    // The file itself may still be writable, as only the folder is locked. The refusal must
    // therefore come from the store and not be left to a failing write.
    EXPECT_FALSE(store.Store().ok);
    ::chmod(folder.Path().c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), "garbage");
    // A refused write leaves the change marked as not stored, so it is not mistaken for saved
    // practice.
    EXPECT_TRUE(store.HasChanges());
}

TEST(PracticeRecord, AStoreWritesOnlyAChangeAndAFailedOneKeepsTheRecord)
{
    TempFolder folder;
    const std::string path = folder.Path("Lesson.practice");
    CPracticeStore store;
    // A missing file is the normal start of a lesson and gives no message.
    EXPECT_EQ(store.Open(path), "");
    // Storing without a change succeeds and does nothing, so merely opening a lesson leaves no
    // file behind.
    ASSERT_TRUE(store.Store().ok);
    EXPECT_FALSE(std::filesystem::exists(path));

    store.Change().RecordHeard("1.0", kNoon);
    // A folder under the file's name makes the write fail whatever user runs the test, root
    // included.
    std::filesystem::create_directory(path); // a folder in the file's place
    const FileWriteResult failed = store.Store();
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_TRUE(store.HasChanges());
    // Once the obstacle is gone, the same change is stored by a second call without being recorded
    // again, which shows that the failed one lost nothing.
    std::filesystem::remove(path);
    ASSERT_TRUE(store.Store().ok);
    EXPECT_FALSE(store.HasChanges());
    EXPECT_EQ(ReadPracticeRecordFile(path).record.Find("1.0")->heard, 1);
}

TEST(PracticeCharts, DataCoversTheLastThirtyDaysEachPractisedLessonAndEachDaysScores)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    std::vector<LessonPractice> lessons(3);
    lessons[0].name = "One";
    lessons[0].record = SampleRecord();
    lessons[1].name = "Old";
    lessons[1].record.AddPracticeSeconds("2024-01-01", 600);
    // This is 400 days before the sample's noon, which falls on 2024-11-11.
    lessons[1].record.RecordDictation("1.0", 0.5, kNoon - 400 * 86400);
    lessons[2].name = "Untouched";
    const auto data = nlohmann::json::parse(PracticeChartData(lessons, kNoon));

    // The thirty days include today and are listed oldest first, so index 29 is 2025-12-16 and
    // index 0 is 29 days earlier, 2025-11-17. Days without practice are present as well.
    ASSERT_EQ(data["days"].size(), 30u);
    EXPECT_EQ(data["days"][29]["day"], "2025-12-16");
    // Seconds become minutes with one decimal: 125.25 / 60 is 2.0875, shown as 2.1.
    EXPECT_DOUBLE_EQ(data["days"][29]["minutes"].get<double>(), 2.1);
    EXPECT_EQ(data["days"][28]["day"], "2025-12-15");
    EXPECT_DOUBLE_EQ(data["days"][28]["minutes"].get<double>(), 1);
    EXPECT_EQ(data["days"][0]["day"], "2025-11-17");

    // The lesson never practised is left out, while the one last practised long ago stays.
    ASSERT_EQ(data["lessons"].size(), 2u);
    EXPECT_EQ(data["lessons"][0]["name"], "One");
    EXPECT_EQ(data["lessons"][0]["sentences"], 4);

    // Scores are not limited to the thirty days, and only days with a dictation appear.
    ASSERT_EQ(data["scores"].size(), 2u);
    EXPECT_EQ(data["scores"][0]["day"], "2024-11-11");
    EXPECT_EQ(data["scores"][1]["day"], "2025-12-16");
    EXPECT_EQ(data["scores"][1]["count"], 3);
    EXPECT_DOUBLE_EQ(data["scores"][1]["best"].get<double>(), 100);
    // The scores 0.4, 0.9 and the limited 1.0 average 0.7667, given as a percentage with one
    // decimal.
    EXPECT_DOUBLE_EQ(data["scores"][1]["average"].get<double>(), 76.7);
}
