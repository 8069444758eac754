// The real program keeps what the learner wrote through a kill, a signal in the middle of
// an opening, a folder it may not write and a full disk.
#include "CProgramRun.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace
{
const char* const kSampleTitle = "Sally's First Train Ride";

/// A program directory whose sample folder holds the sample lesson; returns the folder.
std::string PrepareSample(const std::string& appDir)
{
    const std::string folder = appDir + "/示例";
    fs::create_directories(folder);
    const SampleLesson sample = ReadSampleLesson();
    fs::copy_file(sample.lrcPath, folder + "/" + kSampleTitle + ".lrc");
    fs::copy_file(sample.mp3Path, folder + "/" + kSampleTitle + ".mp3");
    return folder;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

/// Waits until the file at `path` holds `part`.
bool FileComesToHold(const std::string& path, const std::string& part, int seconds = 15)
{
    for (int i = 0; i < seconds * 20; ++i)
    {
        if (Contains(FileText(path), part))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

/// Waits for the sample lesson to open and types into its translation editor, at the
/// bottom of the window.
bool TypeTranslation(const std::string& text)
{
    if (!CProgramRun::WindowAppears(kSampleTitle))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    return CProgramRun::TypeInto(kSampleTitle, 500, -90, text);
}

std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(ProgramSafety, AKillSecondsAfterANoteLeavesTheNoteOnDisk)
{
    const std::string appDir = MakeTempDir("vocarell-kill");
    const std::string folder = PrepareSample(appDir);
    CProgramRun program(appDir, "null");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(TypeTranslation("kept after a kill"));

    const std::string run = folder + "/" + kSampleTitle + ".run";
    std::this_thread::sleep_for(std::chrono::seconds(4));
    program.Kill();
    const TextReadResult stored = ReadTextRecordFile(run);
    ASSERT_TRUE(stored.ok) << stored.error;
    EXPECT_TRUE(Contains(stored.text, "<Translation>kept after a kill</Translation>"))
        << stored.text;
}

TEST(ProgramSafety, ASignalDuringAnOpeningClosesOnceTheLessonIsOpen)
{
    const std::string appDir = MakeTempDir("vocarell-signal");
    const std::string folder = PrepareSample(appDir);
    // A data file cut short: the opening stops at a message box to say it is kept aside.
    const std::string run = folder + "/" + kSampleTitle + ".run";
    const std::string broken("\xFF\xFE\xFF\x40\x41\x00", 6);
    std::ofstream(run, std::ios::binary) << broken;

    for (int signal : {SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signal);
        fs::remove_all(folder);
        PrepareSample(appDir);
        std::ofstream(run, std::ios::binary) << broken;
        fs::remove(appDir + "/messages.log");
        CProgramRun program(appDir, "null",
                            std::map<std::string, std::string>{{"VOCARELL_MESSAGE_BOXES", "show"}});
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(FileComesToHold(appDir + "/messages.log", ".run.broken"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(program.Stop(signal), 0);

        EXPECT_EQ(FileText(run + ".broken"), broken);
        // Closed once open: the lesson, opened with empty notes and left unchanged, has no
        // data file to write, and the settings are stored.
        EXPECT_FALSE(fs::exists(run));
        EXPECT_TRUE(fs::exists(appDir + "/Config.dt"));
    }
}

TEST(ProgramSafety, ASignalWhileTheFolderChooserWaitsClosesAtOnce)
{
    const std::string appDir = MakeTempDir("vocarell-chooser");
    WriteTextRecordFile(appDir + "/Config.dt", "<Config><UserSet/><FolderPaths/></Config>");
    CProgramRun program(appDir, "null");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(CProgramRun::WindowAppears("选择包括mp3的文件夹,mp3必须包含lrc文件"));
    EXPECT_EQ(program.Stop(SIGTERM, 5), 0);
}

TEST(ProgramSafety, ASignalWhileARightClickMenuIsOpenClosesAtOnce)
{
    const std::string appDir = MakeTempDir("vocarell-menu");
    PrepareSample(appDir);
    CProgramRun program(appDir, "null");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(CProgramRun::WindowAppears(kSampleTitle));
    // The lesson view's menu, where a click on the first entry, a look-up that needs a
    // selection and is disabled, leaves the menu open.
    ASSERT_TRUE(CProgramRun::ClickInPopupMenu(kSampleTitle, 600, 380, 30, 15));
    EXPECT_EQ(program.Stop(SIGTERM, 5), 0);
    EXPECT_TRUE(fs::exists(appDir + "/Config.dt"));
}

TEST(ProgramSafety, AFolderThatCannotBeWrittenIsToldAndLeftWithoutAHalfWrittenFile)
{
    const std::string appDir = MakeTempDir("vocarell-readonly");
    const std::string folder = PrepareSample(appDir);
    const std::string wrapper =
        InPrivateMounts(appDir, "mount --bind " + ShellQuoted(folder) + " " + ShellQuoted(folder) +
                                    " && mount -o remount,bind,ro " + ShellQuoted(folder) + " " +
                                    ShellQuoted(folder));
    if (wrapper.empty())
        GTEST_SKIP() << "no private mount namespace on this machine";
    CProgramRun program(appDir, "null", {}, wrapper);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(TypeTranslation("cannot be saved here"));

    const std::string run = folder + "/" + kSampleTitle + ".run";
    ASSERT_TRUE(FileComesToHold(appDir + "/messages.log", run));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // Told once while it runs, and again at the close that would lose the text. The
    // practice record of the lesson playing is told the same way, apart.
    const std::string notesFailure = "无法保存课文数据文件";
    const std::string practiceFailure = "无法保存练习记录文件";
    EXPECT_EQ(CountOf(FileText(appDir + "/messages.log"), notesFailure), 1u);
    EXPECT_LE(CountOf(FileText(appDir + "/messages.log"), practiceFailure), 1u);
    EXPECT_EQ(program.Close(), 0);
    EXPECT_EQ(CountOf(FileText(appDir + "/messages.log"), notesFailure), 2u);
    EXPECT_EQ(CountOf(FileText(appDir + "/messages.log"), practiceFailure), 2u);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_FALSE(Contains(entry.path().filename().string(), ".run") ||
                     Contains(entry.path().filename().string(), ".practice") ||
                     Contains(entry.path().filename().string(), "vocarell-save"))
            << entry.path();
}

TEST(ProgramSafety, AFullDiskIsToldAndLeavesNoHalfWrittenFile)
{
    const std::string appDir = MakeTempDir("vocarell-full");
    const std::string folder = appDir + "/示例";
    fs::create_directories(folder);
    const SampleLesson sample = ReadSampleLesson();
    const std::string wrapper =
        InPrivateMounts(appDir,
                        "mount -t tmpfs -o size=1m tmpfs " + ShellQuoted(folder) + " && cp " +
                            ShellQuoted(sample.lrcPath) + " " + ShellQuoted(sample.mp3Path) + " " +
                            ShellQuoted(folder + "/") + " && { dd if=/dev/zero of=" +
                            ShellQuoted(folder + "/filler") + " bs=4k 2>/dev/null; true; }",
                        "ls -a " + ShellQuoted(folder) + " > " + ShellQuoted(appDir + "/listing"));
    if (wrapper.empty())
        GTEST_SKIP() << "no private mount namespace on this machine";
    CProgramRun program(appDir, "null", {}, wrapper);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(TypeTranslation("no room for this"));

    ASSERT_TRUE(FileComesToHold(appDir + "/messages.log", "无法保存"));
    EXPECT_TRUE(Contains(FileText(appDir + "/messages.log"), kSampleTitle));
    EXPECT_EQ(program.Close(), 0);
    const std::string listing = FileText(appDir + "/listing");
    EXPECT_TRUE(Contains(listing, "filler")) << listing;
    EXPECT_FALSE(Contains(listing, ".run")) << listing;
    EXPECT_FALSE(Contains(listing, "vocarell-save")) << listing;
}

TEST(ProgramSafety, DamagedFilesGoThroughTheRealProgramWithoutLoss)
{
    // A few of the damaged files the page tests make by the hundred, end to end: each is
    // kept aside with its bytes, and the program opens and closes as usual.
    std::string entities;
    EncodeTextRecord("<!DOCTYPE Data [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;"
                     "&a;&a;&a;\">]><Data><Translation>&b;&b;&b;</Translation></Data>",
                     entities);
    std::string notXml;
    EncodeTextRecord("<Data><Runs><Run Time=\"1\">unclosed", notXml);
    const std::string flipped = std::string("\xFF\xFE\xFF\x10\x3C\x00", 6) + "D\x01t\x00";
    for (const std::string& run : {entities, notXml, flipped})
    {
        const std::string appDir = MakeTempDir("vocarell-damaged");
        const std::string folder = PrepareSample(appDir);
        const std::string path = folder + "/" + kSampleTitle + ".run";
        std::ofstream(path, std::ios::binary) << run;
        std::string config;
        EncodeTextRecord("<Config><UserSet RepeatCound=\"2\"", config);
        std::ofstream(appDir + "/Config.dt", std::ios::binary) << config;

        CProgramRun program(appDir, "null");
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(FileComesToHold(appDir + "/messages.log", ".run.broken"));
        EXPECT_EQ(program.Close(), 0);
        EXPECT_EQ(FileText(path + ".broken"), run);
        EXPECT_EQ(FileText(appDir + "/Config.dt.broken"), config);
        // Nothing was written in the lesson, so it keeps no data file of its own.
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(ReadTextRecordFile(appDir + "/Config.dt").ok);
    }
}
