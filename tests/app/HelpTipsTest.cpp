/*
 * Tests the help tips at three levels: the dialog alone, a main frame in this process, and the
 * program run as a process of its own. The dialog tests click and press directly, then read back
 * the tip number and the box. The frame tests prepare a configuration, start a frame, and compare
 * the recorded dialogs with the settings left behind. The program test cannot reach any object, so
 * it works through window titles, a message log, the stored configuration and the sound output.
 */
#include "CDialogHelp.h"
#include "CClickToReadEngine.h"
#include "CProgramRun.h"
#include "CRun.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
const char* const kSampleTitle = "Sally's First Train Ride";

// Emits GTK's own "clicked" signal on the native widget, so the handlers run before this returns.
// It serves check boxes too, since a GTK check button is also a button.
void Click(wxWindow* button)
{
    gtk_button_clicked(GTK_BUTTON(button->GetHandle()));
}

// Hands the key event straight to the window's handler, so neither the focus nor a real key press
// is needed and the effect is there on return.
void Press(wxWindow* target, int key)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(event);
}

std::string Title(const CDialogHelp& dialog)
{
    return dialog.TitleText()->GetValue().utf8_string();
}

// Names both copies after the title that the tests expect in the frame. The folder may exist
// already, but copy_file throws if the lesson is in it, so call this once per folder.
void CopySample(const std::string& folder)
{
    const SampleLesson sample = ReadSampleLesson();
    fs::create_directories(folder);
    fs::copy_file(sample.lrcPath, folder + "/" + kSampleTitle + ".lrc");
    fs::copy_file(sample.mp3Path, folder + "/" + kSampleTitle + ".mp3");
}

// A file that cannot be opened yields an empty string. Binary mode keeps line ends as they are
// stored.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(HelpTips, ShowTheSevenTipsAndWrapBothWays)
{
    CDialogHelp dialog(nullptr, 1, 1);
    EXPECT_EQ(dialog.GetTitle(), "帮助");
    EXPECT_EQ(Title(dialog), "共7条，当前是第1条。");
    EXPECT_EQ(dialog.TipText()->GetValue().utf8_string(),
              "\r\n1.点击课文中的句子可即点即读，点击课文空白处可暂停。");
    EXPECT_EQ(CDialogHelp::Tip(3).utf8_string(),
              "\r\n3.快捷键:“↑”上一句；“↓”下一句；“→”暂停； “←”重新读本句；“PageUp”上一课；"
              "“PageDown”下一课。");
    EXPECT_EQ(CDialogHelp::Tip(7).utf8_string(),
              "\r\n7.设置生词：将生词拖选后，点此菜单项可将生词变色。");
    EXPECT_TRUE(dialog.ShowAtStartBox()->GetValue());

    Click(dialog.PreviousButton());
    EXPECT_EQ(dialog.TipNumber(), 7);
    EXPECT_EQ(Title(dialog), "共7条，当前是第7条。");
    EXPECT_EQ(dialog.TipText()->GetValue(), CDialogHelp::Tip(7));
    Click(dialog.NextButton());
    EXPECT_EQ(dialog.TipNumber(), 1);
    // Enter shows the next tip.
    Press(&dialog, WXK_RETURN);
    EXPECT_EQ(dialog.TipNumber(), 2);
    EXPECT_EQ(dialog.TipText()->GetValue(), CDialogHelp::Tip(2));
}

TEST(HelpTips, AStoredNumberOutsideTheTipsStartsAtTheFirst)
{
    // Each pair is the number given and the tip expected. Numbers 1 to 7 are kept; 8, one past the
    // end, and 0, one before the start, both give tip 1.
    const std::pair<int, int> cases[] = {{9, 1}, {8, 1}, {7, 7}, {4, 4}, {0, 1}, {-3, 1}};
    for (const auto& c : cases)
    {
        CDialogHelp dialog(nullptr, c.first, 1);
        EXPECT_EQ(dialog.TipNumber(), c.second) << c.first;
        EXPECT_EQ(dialog.TipText()->GetValue(), CDialogHelp::Tip(c.second)) << c.first;
    }
}

TEST(HelpTips, TheBoxIsReadAtItsClickAndEscapeReadsNothing)
{
    CDialogHelp clicked(nullptr, 1, 1);
    // The click unticks the box and also makes the dialog read it, so the result turns from 1 to 0
    // while the dialog is still open.
    Click(clicked.ShowAtStartBox());
    EXPECT_EQ(clicked.ShowAtStart(), 0);

    // Escape closes without reading the box; the close box reads it first.
    CDialogHelp escaped(nullptr, 1, 1);
    escaped.Show();
    // SetValue changes the box without sending a click event. The dialog therefore still holds 1,
    // and the way it is closed decides whether the new state is read.
    escaped.ShowAtStartBox()->SetValue(false);
    Press(&escaped, WXK_ESCAPE);
    EXPECT_FALSE(escaped.IsShown());
    EXPECT_EQ(escaped.ShowAtStart(), 1);

    CDialogHelp closed(nullptr, 1, 1);
    closed.Show();
    closed.ShowAtStartBox()->SetValue(false);
    closed.Close();
    EXPECT_EQ(closed.ShowAtStart(), 0);

    // Typing into the tip changes nothing.
    EXPECT_FALSE(closed.TipText()->IsEditable());
}

class HelpTipsFrameTest : public FrameFixture
{
protected:
    // Usable only between SetUp and TearDown, while the variable is set. The result ends in a
    // slash, so file names can be appended directly.
    static std::string AppDir() { return std::string(std::getenv("VOCARELL_APP_DIR")) + "/"; }

    /// A configuration with these settings and, when `withFolder`, the sample lesson's
    /// folder.
    static void WriteConfig(const std::string& attributes, bool withFolder = true)
    {
        std::string folders;
        if (withFolder)
        {
            // The folder has to be called Course, because the UserSet entry below names the
            // current lesson as Course/ plus its title.
            const std::string folder = MakeTempDir("vocarell-tips") + "/Course";
            CopySample(folder);
            folders = "<FolderPath>" + folder + "</FolderPath>\r\n";
        }
        // Without a folder the UserSet entry still names a lesson, but the folder list is empty,
        // so there is nothing to find it in.
        WriteTextRecordFile(AppDir() + "Config.dt",
                            "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Config>\r\n<UserSet " +
                                attributes + ">Course/" + kSampleTitle +
                                "</UserSet>\r\n<FolderPaths>\r\n" + folders +
                                "</FolderPaths>\r\n</Config>");
    }

    /// Starts the program and waits until its start has settled.
    CMainFrame* Start()
    {
        // Earlier records are dropped so that ShownDialogs counts this start alone.
        ClearMessages();
        CMainFrame* frame = OpenFrame();
        EXPECT_TRUE(PumpUntil([&] { return frame->View()->Bridge().IsPageLoaded(); }));
        // The page being loaded does not end the start. The extra half second lets a late dialog
        // appear, without which an expected count of zero would prove little.
        PumpFor(500);
        return frame;
    }
};

TEST_F(HelpTipsFrameTest, AFirstStartShowsTheFirstTipOverTheSampleLessonAlreadyPlaying)
{
    CopySample(AppDir() + "示例");
    bool lessonPlaying = false;
    ClearMessages();
    // The driver samples the engine while the tip is up, which a check after the start could not
    // do. It uses m_frame because the local frame gets its value only when OpenFrame returns, and
    // OpenFrame already pumps events.
    SetDialogDriver(
        [&](wxDialog&)
        {
            CClickToReadEngine& engine = m_frame->View()->Engine();
            lessonPlaying = m_frame->GetTitle() == kSampleTitle && engine.CurrentSentence() &&
                            engine.CurrentSentence()->m_number == 1;
            return wxID_CANCEL;
        });
    CMainFrame* frame = OpenFrame();
    ASSERT_TRUE(PumpUntil([] { return !ShownDialogs().empty(); }));
    EXPECT_EQ(ShownDialogs()[0].caption, "帮助");
    EXPECT_EQ(ShownDialogs()[0].summary, "共7条，当前是第1条。");
    EXPECT_TRUE(lessonPlaying) << "the tip held the lesson back";
    // Tip 1 was shown, so the number kept for the next start is 2.
    EXPECT_EQ(frame->Settings().Values().helpCode, 2);
    EXPECT_EQ(frame->Settings().Values().isAutoShowHelp, 1);
}

TEST_F(HelpTipsFrameTest, WhichTipTheStartShows)
{
    struct Case
    {
        const char* attributes;
        std::size_t tipsShown;
        int helpCodeAfter;
    };
    // For example, 9 is outside the tips, so tip 1 is shown and 2 is stored, while 5 shows tip 5
    // and stores 6. With the automatic tip off, nothing is shown and 3 stays 3.
    const Case cases[] = {
        {"HelpCode=\"9\" IsAutoShowHelp=\"1\"", 1, 2},
        {"HelpCode=\"5\" IsAutoShowHelp=\"1\"", 1, 6},
        {"HelpCode=\"8\" IsAutoShowHelp=\"1\"", 1, 2},
        {"HelpCode=\"3\" IsAutoShowHelp=\"0\"", 0, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        WriteConfig(c.attributes);
        CMainFrame* frame = Start();
        ASSERT_TRUE(PumpUntil([&] { return frame->GetTitle() == kSampleTitle; }));
        PumpFor(200);
        EXPECT_EQ(ShownDialogs().size(), c.tipsShown);
        EXPECT_EQ(frame->Settings().Values().helpCode, c.helpCodeAfter);
        // The file is read only after the frame is gone, so it includes what is written at
        // closing. It also leaves no frame behind when the next case starts its own.
        CloseFrame();
        const TextReadResult stored = ReadTextRecordFile(AppDir() + "Config.dt");
        EXPECT_NE(stored.text.find("HelpCode=\"" + std::to_string(c.helpCodeAfter) + "\""),
                  std::string::npos);
    }
}

TEST_F(HelpTipsFrameTest, NoFolderNoTipAndTheButtonShowsTheTipsAnyway)
{
    WriteConfig("HelpCode=\"1\" IsAutoShowHelp=\"1\"", false);
    CMainFrame* frame = Start();
    // With no folder listed, the start asks for one and the fixture answers with a cancel. No tip
    // follows, although the setting asks for it.
    EXPECT_EQ(m_folderPrompts, 1);
    EXPECT_TRUE(ShownDialogs().empty());

    // Setting 0 first makes the single click on the box below turn it on, so the final 1 can only
    // come from that click.
    frame->Settings().Change([](CUserSettings& s) { s.isAutoShowHelp = 0; });
    // Stepping through tips moves the sequence, and the box decides the next start.
    SetDialogDriver(
        [](wxDialog& shown)
        {
            auto& dialog = dynamic_cast<CDialogHelp&>(shown);
            for (int i = 0; i < 4; ++i)
                dialog.NextTip();
            Click(dialog.ShowAtStartBox());
            return wxID_CANCEL;
        });
    frame->Commands().Execute(ID_HELP);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].summary, "共7条，当前是第1条。");
    // The dialog starts at tip 1 and four steps lead to tip 5, so 6 is stored as the next one.
    EXPECT_EQ(frame->Settings().Values().helpCode, 6);
    EXPECT_EQ(frame->Settings().Values().isAutoShowHelp, 1);
}

TEST(Program, UntickingShowAtStartKeepsTheTipAwayAtTheNextStart)
{
    const std::string appDir = MakeTempDir("vocarell-tips-program");
    CopySample(appDir + "/示例");
    const std::string log = appDir + "/messages.log";

    // Where the box sits in the dialog, laid out in this display with the same fonts.
    wxPoint box;
    {
        // The program runs in another process and its controls cannot be queried, so a dialog
        // built here supplies the click point: 8 pixels in from the box's left edge, at half its
        // height.
        CDialogHelp probe(nullptr, 1, 1);
        const wxRect rect = probe.ShowAtStartBox()->GetRect();
        box = wxPoint(rect.x + 8, rect.y + rect.height / 2);
    }
    {
        CProgramRun program(appDir, "null", std::map<std::string, std::string>{{"VOCARELL_MESSAGE_BOXES", "show"}});
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(CProgramRun::WindowAppears("帮助"));
        // The box has to be read at this click, since the Escape that follows closes the dialog
        // without reading it.
        EXPECT_TRUE(CProgramRun::TypeInto("帮助", box.x, box.y, ""));
        EXPECT_TRUE(CProgramRun::PressKey("帮助", "Escape"));
        usleep(300 * 1000);
        EXPECT_EQ(program.Close(), 0);
    }
    // A log line is the caption, a tab and the summary. Comparing the whole text also shows that
    // no other message came up.
    EXPECT_EQ(FileText(log), "帮助\t共7条，当前是第1条。\n");
    const TextReadResult stored = ReadTextRecordFile(appDir + "/Config.dt");
    EXPECT_NE(stored.text.find("HelpCode=\"2\" IsAutoShowHelp=\"0\""), std::string::npos)
        << stored.text;

    // With the old log removed, a log found after the second run could only come from that run.
    fs::remove(log);
    const std::string sound = appDir + "/sound.pcm";
    {
        CProgramRun again(appDir, "pcm:" + sound);
        ASSERT_TRUE(CProgramRun::WindowAppears(kSampleTitle));
        // Waits up to 100 times 50 ms, about 5 seconds, for the first sound. The half second after
        // it gives an unwanted tip time to appear before the program is closed.
        for (int i = 0; i < 100 && !(fs::exists(sound) && fs::file_size(sound) > 0); ++i)
            usleep(50 * 1000);
        EXPECT_TRUE(fs::exists(sound) && fs::file_size(sound) > 0) << "nothing was played";
        usleep(500 * 1000);
        EXPECT_EQ(again.Close(), 0);
    }
    EXPECT_FALSE(fs::exists(log)) << FileText(log);
}
