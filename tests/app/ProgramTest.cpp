#include "CMainFrame.h"
#include "CProgramRun.h"
#include "CVocarellApp.h"
#include "CVocarellView.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/weakref.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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
    const std::string config = appDir + "/Config.dt";
    TextReadResult stored = ReadTextRecordFile(config);
    ASSERT_TRUE(stored.ok) << stored.error;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"RepeatCound=\"3\"", "RepeatCound=\"2\""},
          {"AutoNext=\"true\"", "AutoNext=\"false\""}})
    {
        const auto at = stored.text.find(from);
        ASSERT_NE(at, std::string::npos) << stored.text;
        stored.text.replace(at, from.size(), to);
    }
    ASSERT_TRUE(WriteTextRecordFile(config, stored.text).ok);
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
