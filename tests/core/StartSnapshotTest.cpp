#include "CStartSnapshot.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST(StartSnapshot, HoldsOnlyWhileEveryFileIsAsItWas)
{
    TempFolder folder;
    for (const char* name : {"a.mp3", "a.lrc", "Config.dt"})
        WriteFile(folder.Path(name), name);
    CStartSnapshot snapshot;
    snapshot.recording = folder.Path("a.mp3");
    snapshot.start = -0.05;
    snapshot.end = 4.58;
    snapshot.volume = 80;
    // The lesson has no data file yet: that it is missing is part of what it was.
    snapshot.files = CStartSnapshot::FilesNow({folder.Path("a.mp3"), folder.Path("a.lrc"),
                                               folder.Path("a.run"), folder.Path("Config.dt")});
    EXPECT_TRUE(snapshot.StillHolds());

    const std::optional<CStartSnapshot> read = CStartSnapshot::FromText(snapshot.ToText());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->recording, snapshot.recording);
    EXPECT_EQ(read->start, -0.05);
    EXPECT_EQ(read->end, 4.58);
    EXPECT_EQ(read->volume, 80);
    EXPECT_TRUE(read->files == snapshot.files);
    EXPECT_TRUE(read->StillHolds());

    // A snapshot that does not vouch for its recording holds nothing.
    CStartSnapshot foreign = snapshot;
    foreign.recording = folder.Path("a.lrc") + ".mp3";
    EXPECT_FALSE(foreign.StillHolds());

    // A file written again (same size, a later time), one that appears, one that goes.
    const auto later = std::filesystem::last_write_time(folder.Path("a.lrc")) +
                       std::chrono::seconds(2);
    std::filesystem::last_write_time(folder.Path("a.lrc"), later);
    EXPECT_FALSE(read->StillHolds());
    snapshot.files = CStartSnapshot::FilesNow({folder.Path("a.mp3"), folder.Path("a.run")});
    ASSERT_TRUE(snapshot.StillHolds());
    WriteFile(folder.Path("a.run"), "notes");
    EXPECT_FALSE(snapshot.StillHolds());
    snapshot.files = CStartSnapshot::FilesNow({folder.Path("a.mp3"), folder.Path("a.run")});
    ASSERT_TRUE(snapshot.StillHolds());
    std::filesystem::remove(folder.Path("a.run"));
    EXPECT_FALSE(snapshot.StillHolds());
}

TEST(StartSnapshot, AnythingButAWholeSnapshotIsNone)
{
    CStartSnapshot snapshot;
    snapshot.recording = "/lessons/a b.mp3";
    snapshot.start = 0.45;
    snapshot.files = {{"/lessons/a b.mp3", std::nullopt}};
    const std::string whole = snapshot.ToText();
    ASSERT_TRUE(CStartSnapshot::FromText(whole));
    EXPECT_FALSE(CStartSnapshot::FromText(whole)->end);

    auto replaced = [&](const std::string& from, const std::string& to)
    {
        std::string text = whole;
        return text.replace(text.find(from), from.size(), to);
    };
    for (const std::string& text :
         {std::string(), std::string("vocarell start 2\n") + whole.substr(whole.find('\n') + 1),
          whole.substr(0, whole.find("file ")), replaced("start 0.45", "start nan"),
          replaced("start 0.45", "start 0.45s"), replaced("volume 100", "volume"),
          replaced("end none", "end"), replaced("file missing", "file 12 x"),
          replaced("recording ", "recorded "), whole + "more\n"})
        EXPECT_FALSE(CStartSnapshot::FromText(text)) << text;

    // A path that cannot be written on one line keeps no snapshot.
    snapshot.recording = "/lessons/a\nb.mp3";
    EXPECT_EQ(snapshot.ToText(), "");
}
