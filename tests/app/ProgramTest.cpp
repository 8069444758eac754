#include "CMainFrame.h"
#include "CVocarellApp.h"
#include "CVocarellView.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/weakref.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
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

namespace
{
/// Runs a command and returns its exit status.
int RunCommand(const std::string& command)
{
    return std::system(command.c_str());
}
} // namespace

TEST(Program, StartsWithTheUntitledCaptionAndClosesCleanly)
{
    const char* executable = std::getenv("VOCARELL_EXECUTABLE");
    ASSERT_NE(executable, nullptr);
    const std::string appDir = MakeTempDir("vocarell-program");
    const std::string configHome = appDir + "/config";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        setenv("VOCARELL_APP_DIR", appDir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        setenv("VOCARELL_MESSAGE_LOG", (appDir + "/messages.log").c_str(), 1);
        execl(executable, executable, static_cast<char*>(nullptr));
        _exit(127);
    }
    // xdotool waits until a window with this caption exists.
    const int found =
        RunCommand("LC_ALL=C.UTF-8 timeout 20 xdotool search --sync --onlyvisible --name "
                   "'^无标题 - Vocarell$' >/dev/null");
    EXPECT_EQ(found, 0) << "no window titled 无标题 - Vocarell appeared";

    // Let the page load before asking the program to close.
    usleep(1500 * 1000);
    kill(child, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(child, &status, WNOHANG) == 0; ++i)
        usleep(50 * 1000);
    if (waitpid(child, &status, WNOHANG) == 0 && !WIFEXITED(status))
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the program did not close after SIGTERM";
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(configHome + "/Vocarell/Vocarell.conf"))
        << "the per-user settings store was not created";
}
