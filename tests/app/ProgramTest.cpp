#include "CMainFrame.h"
#include "CProgramRun.h"
#include "ProcessTable.h"
#include "CVocarellApp.h"
#include "CVocarellView.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/weakref.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <utility>

TEST(MainFrame, ShowsTheUntitledCaptionAndLoadsThePage)
{
    const std::string appDir = MakeTempDir("vocarell-app");
    setenv("VOCARELL_APP_DIR", appDir.c_str(), 1);
    wxWeakRef<CMainFrame> frame(new CMainFrame());
    frame->Show();
    EXPECT_EQ(frame->GetTitle().utf8_string(), "无标题 - Vocarell");
    ASSERT_TRUE(PumpUntil([&] { return frame->View()->Bridge().IsPageLoaded(); }));
    EXPECT_EQ(frame->View()->CallScript("", "", "noSuchFunction"), "");

    frame->Close();
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            wxTheApp->ProcessIdle();
            return !frame;
        }));
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("ApplicationLook", 0), 210);
    unsetenv("VOCARELL_APP_DIR");
}

TEST(Program, StartsWithTheUntitledCaptionUnderItsOwnNameAndClosesCleanly)
{
    const std::string appDir = MakeTempDir("vocarell-program");
    CProgramRun program(appDir, "null", {{"XDG_DATA_HOME", appDir + "/data"}});
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(CProgramRun::WindowAppears("无标题 - Vocarell"))
        << "no window titled 无标题 - Vocarell appeared";
    // The class the desktop entry's StartupWMClass names.
    EXPECT_EQ(CProgramRun::WindowClass("无标题 - Vocarell"), "\"vocarell\", \"vocarell\"");

    // Let the page load before asking the program to close.
    usleep(1500 * 1000);
    EXPECT_EQ(program.Close(), 0);
    EXPECT_TRUE(std::filesystem::exists(appDir + "/config/Vocarell/Vocarell.conf"))
        << "the per-user settings store was not created";
    // What the web engine keeps goes under the program's name too, and under no other.
    for (const std::string& folder : {appDir + "/cache", appDir + "/data"})
    {
        EXPECT_TRUE(std::filesystem::is_directory(folder + "/vocarell")) << folder;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            EXPECT_EQ(entry.path().filename().string().find("Vocarell"), std::string::npos)
                << entry.path();
    }
}

namespace
{
/// A fresh program directory holding the sample lesson, as the build puts it there.
std::string ProgramDirWithSample(const std::string& prefix)
{
    namespace fs = std::filesystem;
    const std::string appDir = MakeTempDir(prefix);
    const SampleLesson sample = ReadSampleLesson();
    fs::create_directories(appDir + "/示例");
    fs::copy_file(sample.lrcPath, appDir + "/示例/Sally's First Train Ride.lrc");
    fs::copy_file(sample.mp3Path, appDir + "/示例/Sally's First Train Ride.mp3");
    return appDir;
}

/// A folder of lessons with scripts only, each titled by its name.
std::string ScriptFolder(const std::string& parent, const std::string& name,
                         const std::vector<std::string>& titles)
{
    const std::string folder = parent + "/" + name;
    std::filesystem::create_directories(folder);
    for (const std::string& title : titles)
        std::ofstream(folder + "/" + title + ".lrc")
            << "[ti:" + title + "]\n[00:00.50]First line.\n[00:02.50]Second line.\n";
    return folder;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The size of the program's audio output once it has stopped growing for a second.
std::uintmax_t SettledSoundSize(const std::string& sound)
{
    namespace fs = std::filesystem;
    std::uintmax_t last = 0;
    int steady = 0;
    for (int i = 0; i < 300 && steady < 20; ++i)
    {
        usleep(50 * 1000);
        std::error_code error;
        const std::uintmax_t size = fs::file_size(sound, error);
        steady = !error && size > 0 && size == last ? steady + 1 : 0;
        last = error ? 0 : size;
    }
    return last;
}

/// Replaces each `from` of the stored configuration by its `to`.
::testing::AssertionResult
ChangeConfig(const std::string& appDir,
             const std::vector<std::pair<std::string, std::string>>& changes)
{
    const std::string config = appDir + "/Config.dt";
    TextReadResult stored = ReadTextRecordFile(config);
    if (!stored.ok)
        return ::testing::AssertionFailure() << stored.error;
    for (const auto& [from, to] : changes)
    {
        const auto at = stored.text.find(from);
        if (at == std::string::npos)
            return ::testing::AssertionFailure() << "no " << from << " in " << stored.text;
        stored.text.replace(at, from.size(), to);
    }
    if (!WriteTextRecordFile(config, stored.text).ok)
        return ::testing::AssertionFailure() << "the configuration could not be written";
    return ::testing::AssertionSuccess();
}

/// Stops the lesson page's web process of the program `parent` as soon as it is there,
/// so that the page never loads; returns its process id, 0 when none came.
pid_t StopWebProcessOf(pid_t parent)
{
    for (int i = 0; i < 60000; ++i)
    {
        const std::vector<int> web = WebProcessesOf(RunningProcesses(), parent);
        if (!web.empty())
        {
            kill(web.front(), SIGSTOP);
            return web.front();
        }
        usleep(1000);
    }
    return 0;
}
} // namespace

TEST(Program, AFirstStartPlaysTheSampleLessonAndTheNextStartReturnsToIt)
{
    namespace fs = std::filesystem;
    const std::string appDir = ProgramDirWithSample("vocarell-first-start");
    const std::string sound = appDir + "/sound.pcm";

    {
        CProgramRun program(appDir, "pcm:" + sound);
        ASSERT_TRUE(program.Started());
        EXPECT_TRUE(CProgramRun::WindowAppears("Sally's First Train Ride"));
        // The first sentence plays by itself: the audio output receives sound.
        for (int i = 0; i < 100 && !(fs::exists(sound) && fs::file_size(sound) > 0); ++i)
            usleep(50 * 1000);
        EXPECT_TRUE(fs::exists(sound) && fs::file_size(sound) > 0) << "nothing was played";
        EXPECT_EQ(program.Close(), 0);
    }
    // The first usage tip, and no other box.
    std::ifstream log(appDir + "/messages.log", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "帮助\t共7条，当前是第1条。\n");
    const TextReadResult stored = ReadTextRecordFile(appDir + "/Config.dt");
    ASSERT_TRUE(stored.ok) << stored.error;
    EXPECT_NE(stored.text.find(">示例/Sally's First Train Ride</UserSet>"), std::string::npos)
        << stored.text;

    CProgramRun again(appDir, "null");
    EXPECT_TRUE(CProgramRun::WindowAppears("Sally's First Train Ride"));
    EXPECT_EQ(again.Close(), 0);
}

TEST(Program, TheNextStartSoundsTheFirstSentenceAheadOfThePageAndPlaysItAsOpeningWould)
{
    namespace fs = std::filesystem;
    const std::string appDir = ProgramDirWithSample("vocarell-quick-start");
    const std::string snapshot = appDir + "/cache/vocarell/start";
    auto runOnce = [&](const std::string& sound)
    {
        CProgramRun program(appDir, "pcm:" + sound);
        EXPECT_TRUE(CProgramRun::WindowAppears("Sally's First Train Ride"));
        const std::uintmax_t size = SettledSoundSize(sound);
        EXPECT_EQ(program.Close(), 0);
        return size;
    };
    runOnce(appDir + "/first.pcm");
    EXPECT_TRUE(fs::exists(snapshot)) << "no snapshot kept at close";

    // Two plays of the first sentence and no going on: what sounds is countable. The
    // changed configuration makes the snapshot stale, so this start waits for the page.
    ASSERT_TRUE(ChangeConfig(appDir, {{"RepeatCound=\"3\"", "RepeatCound=\"2\""},
                                      {"AutoNext=\"true\"", "AutoNext=\"false\""}}));
    const std::uintmax_t waited = runOnce(appDir + "/waited.pcm");

    // This start plays ahead. The lesson then takes the play over: two plays in all, not
    // a third from starting again, and each halts at the sentence's end.
    const std::uintmax_t ahead = runOnce(appDir + "/ahead.pcm");
    const double bytesPerMs = 44100 * 4 / 1000.0;
    EXPECT_GT(waited, 2 * 4000 * bytesPerMs) << "the first sentence did not play twice";
    EXPECT_NEAR(static_cast<double>(ahead), static_cast<double>(waited), 30 * bytesPerMs);
    // The audio itself is the same from its first sample.
    std::ifstream a(appDir + "/waited.pcm", std::ios::binary);
    std::ifstream b(appDir + "/ahead.pcm", std::ios::binary);
    std::string first(static_cast<std::size_t>(2000 * bytesPerMs), '\0');
    std::string second = first;
    a.read(first.data(), static_cast<std::streamsize>(first.size()));
    b.read(second.data(), static_cast<std::streamsize>(second.size()));
    EXPECT_TRUE(first == second) << "the play ahead began elsewhere than the lesson's own";
}

TEST(Program, APlayBegunAheadOfAPageThatNeverLoadsSoundsNoMoreThanTheFirstSentence)
{
    namespace fs = std::filesystem;
    const std::string appDir = ProgramDirWithSample("vocarell-page-never-loads");
    {
        CProgramRun program(appDir, "null");
        ASSERT_TRUE(CProgramRun::WindowAppears("Sally's First Train Ride"));
        ASSERT_EQ(program.Close(), 0);
    }
    // One play a sentence with no pause: the lesson, once open, flows on from the first
    // sentence into the next, so the snapshot of this start has no end of its own to halt at.
    ASSERT_TRUE(ChangeConfig(appDir, {{"RepeatCound=\"3\"", "RepeatCound=\"1\""}}));
    {
        CProgramRun program(appDir, "null");
        ASSERT_TRUE(CProgramRun::WindowAppears("Sally's First Train Ride"));
        ASSERT_EQ(program.Close(), 0);
    }
    ASSERT_TRUE(fs::exists(appDir + "/cache/vocarell/start"));

    // The page never comes: the play begun ahead is all that sounds, and it halts at the
    // first sentence's end (0.45 s to 5.08 s) rather than playing the whole recording.
    const std::string sound = appDir + "/sound.pcm";
    CProgramRun program(appDir, "pcm:" + sound);
    ASSERT_TRUE(program.Started());
    const pid_t web = StopWebProcessOf(program.Pid());
    ASSERT_NE(web, 0) << "no web process came";
    const std::uintmax_t size = SettledSoundSize(sound);
    const double bytesPerMs = 44100 * 4 / 1000.0;
    EXPECT_GT(size, 4000 * bytesPerMs) << "the first sentence did not sound";
    EXPECT_LT(size, 4700 * bytesPerMs) << "the play went on past the first sentence";
    EXPECT_EQ(program.Close(), 0);
    kill(web, SIGKILL);
}

TEST(Program, AStartSnapshotIsKeptOnlyWhenTheLessonAndTheConfigurationWereStored)
{
    namespace fs = std::filesystem;
    // (An unchanged lesson has nothing to store, so the configuration is the file a close
    // must write.)
    for (const char* unwritable : {"Config.dt"})
    {
        SCOPED_TRACE(unwritable);
        const std::string appDir = ProgramDirWithSample("vocarell-snapshot-store");
        const std::string snapshot = appDir + "/cache/vocarell/start";
        {
            CProgramRun program(appDir, "null");
            ASSERT_TRUE(CProgramRun::WindowAppears("Sally's First Train Ride"));
            ASSERT_EQ(program.Close(), 0);
        }
        ASSERT_TRUE(fs::exists(snapshot));

        // The close cannot write the lesson's data file, or the configuration: the files
        // are not what the program held, and no snapshot may vouch for them.
        const std::string path = ShellQuoted(appDir + "/" + unwritable);
        const std::string wrapper =
            InPrivateMounts(appDir, "mount --bind " + path + " " + path +
                                        " && mount -o remount,bind,ro " + path + " " + path);
        if (wrapper.empty())
            GTEST_SKIP() << "no private mount namespace on this machine";
        CProgramRun program(appDir, "null", {}, wrapper);
        ASSERT_TRUE(CProgramRun::WindowAppears("Sally's First Train Ride"));
        EXPECT_EQ(program.Close(), 0);
        std::ifstream log(appDir + "/messages.log", std::ios::binary);
        EXPECT_NE(std::string(std::istreambuf_iterator<char>(log), {}).find("无法保存"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(snapshot)) << "a snapshot outlived a failed store";
    }
}

TEST(Program, ASecondStartHandsItsFolderToTheRunningProgramAndEnds)
{
    const std::string appDir = ProgramDirWithSample("vocarell-single");
    const std::string lessons = MakeTempDir("vocarell-lessons");
    const std::string course = ScriptFolder(lessons, "Course", {"Alpha", "Beta"});
    ScriptFolder(lessons, "Beside", {"Delta"});
    const std::map<std::string, std::string> runtime = {
        {"XDG_RUNTIME_DIR", MakeTempDir("vocarell-runtime")}};

    CProgramRun first(appDir, "null", runtime);
    ASSERT_TRUE(CProgramRun::WindowAppears("Sally's First Train Ride"));
    // A program on another configuration runs beside it.
    CProgramRun beside(MakeTempDir("vocarell-beside"), "null",
                       ProgramOptions{runtime, "", {lessons + "/Beside"}, ""});
    EXPECT_TRUE(CProgramRun::WindowAppears("Delta"));

    // Named from the second start's own working folder.
    const auto started = std::chrono::steady_clock::now();
    CProgramRun second(
        appDir, "null",
        ProgramOptions{
            runtime, "cd " + ShellQuoted(lessons) + " && exec \"$0\" \"$@\"", {"Course"}, ""});
    EXPECT_EQ(second.Wait(10), 0);
    std::printf("[ handed over in %lld ms ]\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count()));
    EXPECT_TRUE(CProgramRun::WindowAppears("Alpha"));

    EXPECT_EQ(beside.Close(), 0);
    EXPECT_EQ(first.Close(), 0);
    const TextReadResult stored = ReadTextRecordFile(appDir + "/Config.dt");
    ASSERT_TRUE(stored.ok) << stored.error;
    EXPECT_NE(stored.text.find("<FolderPath>" + appDir + "/示例</FolderPath>"), std::string::npos)
        << stored.text;
    EXPECT_NE(stored.text.find("<FolderPath>" + course + "</FolderPath>"), std::string::npos)
        << stored.text;
    EXPECT_NE(stored.text.find(">Course/Alpha</UserSet>"), std::string::npos) << stored.text;
    // The first usage tip, and no other box.
    EXPECT_EQ(FileText(appDir + "/messages.log"), "帮助\t共7条，当前是第1条。\n");
}

TEST(Program, AKilledProgramDoesNotStopTheNextStartAndStartsAtOnceLeaveOneRunning)
{
    namespace fs = std::filesystem;
    const std::string appDir = ProgramDirWithSample("vocarell-single-killed");
    const std::string lessons = MakeTempDir("vocarell-lessons");
    ScriptFolder(lessons, "Course", {"Alpha", "Gamma"});
    const std::string runtime = MakeTempDir("vocarell-runtime");
    const std::map<std::string, std::string> environment = {{"XDG_RUNTIME_DIR", runtime}};
    {
        CProgramRun killed(appDir, "null", environment);
        ASSERT_TRUE(CProgramRun::WindowAppears("Sally's First Train Ride"));
        killed.Kill();
    }
    int sockets = 0;
    for (const auto& entry : fs::directory_iterator(runtime + "/vocarell"))
        sockets += entry.path().extension() == ".socket";
    EXPECT_EQ(sockets, 1) << "the killed program left no socket behind";

    // Two starts at the same moment: one runs, the other hands over to it, even while the
    // one that runs is still starting.
    CProgramRun plain(appDir, "null", environment);
    CProgramRun lesson(appDir, "null",
                       ProgramOptions{environment, "", {lessons + "/Course/Gamma.lrc"}, ""});
    int plainStatus = -1;
    int lessonStatus = -1;
    for (int i = 0; i < 200 && plainStatus < 0 && lessonStatus < 0; ++i)
    {
        plainStatus = plain.Wait(0);
        lessonStatus = lesson.Wait(0);
        usleep(50 * 1000);
    }
    EXPECT_TRUE(plainStatus == 0 || lessonStatus == 0) << plainStatus << " " << lessonStatus;
    EXPECT_TRUE(CProgramRun::WindowAppears("Gamma"));
    CProgramRun& running = plainStatus == 0 ? lesson : plain;
    EXPECT_EQ(running.Close(), 0);
    const TextReadResult stored = ReadTextRecordFile(appDir + "/Config.dt");
    ASSERT_TRUE(stored.ok) << stored.error;
    EXPECT_NE(stored.text.find(">Course/Gamma</UserSet>"), std::string::npos) << stored.text;
}
