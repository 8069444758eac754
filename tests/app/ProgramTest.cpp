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


TEST(Program, StartsWithTheUntitledCaptionAndClosesCleanly)
{
    const std::string appDir = MakeTempDir("vocarell-program");
    CProgramRun program(appDir, "null");
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(CProgramRun::WindowAppears("无标题 - Vocarell"))
        << "no window titled 无标题 - Vocarell appeared";

    // Let the page load before asking the program to close.
    usleep(1500 * 1000);
    EXPECT_EQ(program.Close(), 0);
    EXPECT_TRUE(std::filesystem::exists(appDir + "/config/Vocarell/Vocarell.conf"))
        << "the per-user settings store was not created";
}

TEST(Program, AFirstStartPlaysTheSampleLessonAndTheNextStartReturnsToIt)
{
    namespace fs = std::filesystem;
    const std::string appDir = MakeTempDir("vocarell-first-start");
    const SampleLesson sample = ReadSampleLesson();
    fs::create_directories(appDir + "/示例");
    fs::copy_file(sample.lrcPath, appDir + "/示例/Sally's First Train Ride.lrc");
    fs::copy_file(sample.mp3Path, appDir + "/示例/Sally's First Train Ride.mp3");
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
