/*
 * Takes snapshots of a small lesson in a temporary folder, changes one file, and asks StillHolds
 * whether the snapshot still describes what opening the lesson would find. The same question goes
 * to a copy that has been through ToText and FromText, so the text has to carry the state of the
 * files as well as the values. The volume limits are tried apart from this, and so is malformed
 * text, which uses a snapshot filled in by hand and needs no files on disk.
 */
#include "CStartSnapshot.h"
#include "CUserSettings.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The stream is a temporary, so the file is flushed and closed before this returns and a snapshot
// taken next sees its final size and time. Binary mode keeps the size equal to that of `text`.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

CUserSettings WithVolume(int volume)
{
    CUserSettings settings;
    settings.volume = volume;
    return settings;
}
} // namespace

TEST(StartSnapshot, HoldsOnlyWhileEveryFileIsAsItWas)
{
    TempFolder folder;
    for (const char* name : {"a.mp3", "a.lrc", "Config.dt"})
        WriteFile(folder.Path(name), name);
    // The lesson has no data file yet: that it is missing is part of what it was.
    const CStartSnapshot snapshot = CStartSnapshot::Take(folder.Path(), "a", -0.05, 4.58,
                                                         WithVolume(80), folder.Path("Config.dt"));
    EXPECT_EQ(snapshot.recording, folder.Path("a.mp3"));
    EXPECT_EQ(snapshot.script, folder.Path("a.lrc"));
    EXPECT_EQ(snapshot.data, folder.Path("a.run"));
    EXPECT_TRUE(snapshot.StillHolds());

    const std::optional<CStartSnapshot> read = CStartSnapshot::FromText(snapshot.ToText());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->folder, folder.Path());
    EXPECT_EQ(read->title, "a");
    EXPECT_EQ(read->recording, snapshot.recording);
    EXPECT_EQ(read->script, snapshot.script);
    EXPECT_EQ(read->data, snapshot.data);
    // Compared exactly, with no tolerance: the text must read back to the very same double, for a
    // start below zero too.
    EXPECT_EQ(read->start, -0.05);
    EXPECT_EQ(read->end, 4.58);
    EXPECT_EQ(read->volume, 80);
    EXPECT_TRUE(read->files == snapshot.files);
    EXPECT_TRUE(read->StillHolds());

    // A file written again (same size, a later time), one that appears, one that goes.
    const auto later = std::filesystem::last_write_time(folder.Path("a.lrc")) +
                       std::chrono::seconds(2);
    // The time is moved by hand because a real rewrite could fall within one tick of the file
    // system's clock. With the size unchanged as well, nothing would then tell the two files
    // apart.
    std::filesystem::last_write_time(folder.Path("a.lrc"), later);
    EXPECT_FALSE(read->StillHolds());
    // A new snapshot takes the moved time as its starting point, so the next failure can come only
    // from a.run appearing.
    CStartSnapshot again = CStartSnapshot::Take(folder.Path(), "a", -0.05, 4.58, WithVolume(80),
                                                folder.Path("Config.dt"));
    // If this were already false, the check after the next change would pass for the wrong reason.
    ASSERT_TRUE(again.StillHolds());
    WriteFile(folder.Path("a.run"), "notes");
    EXPECT_FALSE(again.StillHolds());
    // Taken afresh with a.run present, which leaves the removal of Config.dt as the only
    // difference.
    again = CStartSnapshot::Take(folder.Path(), "a", -0.05, 4.58, WithVolume(80),
                                 folder.Path("Config.dt"));
    ASSERT_TRUE(again.StillHolds());
    std::filesystem::remove(folder.Path("Config.dt"));
    EXPECT_FALSE(again.StillHolds());
}

TEST(StartSnapshot, HoldsOnlyWhileOpeningWouldPickTheSameFiles)
{
    struct Case
    {
        // The recording first, then the script: the checks below use these positions.
        std::vector<std::string> lesson;
        const char* added;
        // Whether the snapshot must still hold once `added` is there.
        bool holds;
    };
    // The cases come in pairs. With a.srt as the script, a new a.lrc wins and ends the snapshot;
    // with a.lrc as the script, a new a.srt changes nothing. Likewise a.mp3 goes before a.m4a.
    const Case cases[] = {
        // A recording or script that opening looks for first now wins.
        {{"a.m4a", "a.lrc"}, "a.mp3", false},
        {{"a.mp3", "a.srt"}, "a.lrc", false},
        {{"a.mp3", "a.vtt"}, "a.srt", false},
        // A data file in another letter case is the lesson's data file now.
        {{"a.mp3", "a.lrc"}, "a.RUN", false},
        // One looked for after the lesson's own changes nothing.
        {{"a.mp3", "a.lrc"}, "a.m4a", true},
        {{"a.mp3", "a.lrc"}, "a.srt", true},
        {{"a.mp3", "a.lrc"}, "b.mp3", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lesson[0] + " " + c.lesson[1] + " + " + c.added);
        TempFolder folder;
        for (const std::string& name : c.lesson)
            WriteFile(folder.Path(name), name);
        // Config.dt is never written in this test. It is missing both when the snapshot is taken
        // and when it is asked, so only the added file can change the answer.
        const CStartSnapshot snapshot = CStartSnapshot::Take(
            folder.Path(), "a", 0.45, 5.08, CUserSettings(), folder.Path("Config.dt"));
        EXPECT_EQ(snapshot.recording, folder.Path(c.lesson[0]));
        EXPECT_EQ(snapshot.script, folder.Path(c.lesson[1]));
        ASSERT_TRUE(snapshot.StillHolds());
        WriteFile(folder.Path(c.added), "added");
        EXPECT_EQ(snapshot.StillHolds(), c.holds);
        // The text is made after the new file has appeared. It must carry what Take saw: a copy
        // that recorded the folder as it is now would hold in cases where it must not.
        const std::optional<CStartSnapshot> read = CStartSnapshot::FromText(snapshot.ToText());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->StillHolds(), c.holds);
    }
}

TEST(StartSnapshot, PlaysAtTheVolumeTheConfigurationKeeps)
{
    TempFolder folder;
    WriteFile(folder.Path("a.mp3"), "a");
    WriteFile(folder.Path("a.lrc"), "a");
    // -20 lies below the range and has to come out within it, as 150 does.
    for (int volume : {150, 100, 80, 0, -20})
    {
        SCOPED_TRACE(volume);
        const CUserSettings settings = WithVolume(volume);
        const CStartSnapshot snapshot = CStartSnapshot::Take(folder.Path(), "a", 0.45, 5.08,
                                                             settings, folder.Path("Config.dt"));
        EXPECT_EQ(snapshot.volume, settings.AsStored().volume);
        EXPECT_GE(snapshot.volume, 0);
        EXPECT_LE(snapshot.volume, CUserSettings::kMaxVolume);
    }
}

TEST(StartSnapshot, AnythingButAWholeSnapshotIsNone)
{
    // The volume keeps its default, which the text shows as "volume 100", and a file state of
    // nullopt is written as "file missing". The space in the title shows that a value runs on to
    // the end of its line.
    CStartSnapshot snapshot;
    snapshot.folder = "/lessons";
    snapshot.title = "a b";
    snapshot.recording = "/lessons/a b.mp3";
    snapshot.script = "/lessons/a b.lrc";
    snapshot.data = "/lessons/a b.run";
    snapshot.start = 0.45;
    snapshot.end = 5.08;
    snapshot.files = {{"/lessons/a b.mp3", std::nullopt}};
    const std::string whole = snapshot.ToText();
    // The untouched text has to be accepted, or the refusals below would prove nothing.
    ASSERT_TRUE(CStartSnapshot::FromText(whole));

    // `from` has to occur in the text: otherwise find gives npos and replace throws, so a changed
    // format fails the test instead of passing unnoticed.
    auto replaced = [&](const std::string& from, const std::string& to)
    {
        std::string text = whole;
        return text.replace(text.find(from), from.size(), to);
    };
    // Each text differs from the whole one in one respect: another first line, no file lines, a
    // number with a tail such as 0.45s, a missing line or an extra one. "nan" is refused although
    // common number parsers accept it.
    for (const std::string& text :
         {std::string(), std::string("vocarell start 1\n") + whole.substr(whole.find('\n') + 1),
          whole.substr(0, whole.find("file ")), replaced("start 0.45", "start nan"),
          replaced("start 0.45", "start 0.45s"), replaced("volume 100", "volume"),
          // A play without a halt would sound the whole recording if the page never came.
          replaced("end 5.08", "end none"), replaced("end 5.08", "end"),
          replaced("file missing", "file 12 x"), replaced("recording ", "recorded "),
          replaced("folder /lessons\n", ""), replaced("title a b\n", ""),
          replaced("script /lessons/a b.lrc\n", ""), replaced("data /lessons/a b.run", "data"),
          whole + "more\n"})
        EXPECT_FALSE(CStartSnapshot::FromText(text)) << text;

    // A path that cannot be written on one line keeps no snapshot.
    snapshot.recording = "/lessons/a\nb.mp3";
    EXPECT_EQ(snapshot.ToText(), "");
    // The recording is put back so that the line break in the title alone has to empty the text.
    snapshot.recording = "/lessons/a b.mp3";
    snapshot.title = "a\nb";
    EXPECT_EQ(snapshot.ToText(), "");
}
