// A lesson made from a recording and its text: timed from the speech, by the program with no
// window (--align) and at the lesson's first opening.
#include "CFileView.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "CProgramRun.h"
#include "CSentenceTable.h"
#include "CTextLessonTiming.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "LessonFolder.h"
#include "LrcReader.h"
#include "SpokenLesson.h"
#include "WxTest.h"

#include <wx/statusbr.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A file that cannot be opened gives an empty string, so tests check that a script exists before
// they read it. Binary mode keeps line endings as they are stored.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What one run of the program left behind. `status` stays -1 if the pipe could not be opened or
// there was no normal exit, so it matches neither the 0 nor the 1 the tests expect.
struct Finished
{
    std::string out;
    std::string err;
    int status = -1;
};

/// Runs the program with `arguments` and no display, as from a script.
Finished RunWithoutDisplay(const std::string& arguments, const std::string& scratch)
{
    // popen delivers only standard output, so standard error goes to a file in `scratch`. Each run
    // with the same folder overwrites it.
    const std::string errPath = scratch + "/stderr.txt";
    // `arguments` goes into the shell command as it stands, so callers quote each path themselves.
    // VOCARELL_EXECUTABLE must be set in the environment.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " +
                                ShellQuoted(std::getenv("VOCARELL_EXECUTABLE")) + " " + arguments +
                                " 2>" + ShellQuoted(errPath);
    Finished finished;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return finished;
    char buffer[512];
    // Read to the end before pclose: closing the pipe earlier would lose output and could end the
    // program with SIGPIPE.
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        finished.out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256,
    // which WEXITSTATUS turns back into 1.
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose has waited for the command, when its messages are complete.
    finished.err = FileText(errPath);
    return finished;
}

/// A spoken lesson whose script is a text: its LRC's sentences written as "NAME.txt", one
/// a line, and the LRC taken away.
struct TextLesson
{
    // Its `lrcPath` names a file that MakeTextLesson has removed; the recording and `trueStarts`
    // are what the tests go on using.
    SpokenLesson spoken;
    std::string textPath;
    // In spoken order: sentence i belongs to `spoken.trueStarts[i]`.
    std::vector<std::string> sentences;
};

// The sentences are taken from the LRC through LrcReader, the same reader that later reads the
// timed script, so both sides of the comparison have passed through the same parsing.
TextLesson MakeTextLesson(const std::string& folder, const std::string& name, int count,
                          unsigned seed)
{
    TextLesson lesson;
    lesson.spoken = MakeSpokenLesson(folder, name, count, seed);
    std::string text;
    for (const LrcReader::Sentence& s : LrcReader(FileText(lesson.spoken.lrcPath)).Sentences())
    {
        lesson.sentences.push_back(s.Text());
        text += s.Text() + "\n";
    }
    // The LRC must go: the tests take a "NAME.lrc" in this folder as proof that the program wrote
    // one.
    fs::remove(lesson.spoken.lrcPath);
    lesson.textPath = folder + "/" + name + ".txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // test hands it to the program.
    std::ofstream(lesson.textPath, std::ios::binary) << text;
    return lesson;
}

/// Checks that `lrc` holds the lesson's sentences at their true starts.
void ExpectTimedAsSpoken(const std::string& lrc, const TextLesson& lesson)
{
    const std::vector<LrcReader::Sentence> read = LrcReader(lrc).Sentences();
    // Equal counts keep the indexing below in range. A failure here leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(read.size(), lesson.sentences.size()) << lrc;
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_EQ(read[i].Text(), lesson.sentences[i]);
        // A start may be off by 0.15 s either way: a true start of 2.50 accepts 2.35 to 2.65.
        EXPECT_NEAR(read[i].seconds, lesson.spoken.trueStarts[i], 0.15) << i << "\n" << lrc;
    }
}
} // namespace

TEST(TextLesson, AlignPrintsTheScriptOfARecordingAndItsTextWithoutAWindow)
{
    const std::string folder = MakeTempDir("vocarell-align");
    const TextLesson lesson = MakeTextLesson(folder, "Walk", 6, 33);
    const Finished timed = RunWithoutDisplay("--align " + ShellQuoted(lesson.spoken.recordingPath) +
                                                 " " + ShellQuoted(lesson.textPath),
                                             folder);
    EXPECT_EQ(timed.status, 0) << timed.err;
    ExpectTimedAsSpoken(timed.out, lesson);
    // Nothing is written beside the recording: the script goes to standard output only.
    EXPECT_FALSE(fs::exists(folder + "/Walk.lrc"));

    // Each fault ends it unsuccessfully with a message that names it, and prints no script.
    std::ofstream(folder + "/empty.txt") << "\n\n  \n";
    // Each row spoils one thing and leaves the rest valid, so the text looked for in the message
    // can be tied to that fault.
    const struct
    {
        std::string arguments;
        const char* says;
    } faults[] = {
        {"--align " + ShellQuoted(folder + "/Nowhere.mp3") + " " + ShellQuoted(lesson.textPath),
         "Nowhere.mp3"},
        {"--align " + ShellQuoted(lesson.spoken.recordingPath) + " " +
             ShellQuoted(folder + "/Nowhere.txt"),
         "Nowhere.txt"},
        {"--align " + ShellQuoted(lesson.spoken.recordingPath) + " " +
             ShellQuoted(folder + "/empty.txt"),
         "no sentences"},
        {"--align " + ShellQuoted(lesson.spoken.recordingPath) + " " +
             ShellQuoted(lesson.textPath) + " --voice xx-no-such-voice",
         "xx-no-such-voice"},
    };
    for (const auto& fault : faults)
    {
        const Finished failed = RunWithoutDisplay(fault.arguments, folder);
        // Exactly 1, so that a crash does not pass for a reported fault.
        EXPECT_EQ(failed.status, 1) << fault.arguments;
        EXPECT_TRUE(failed.out.empty()) << failed.out;
        EXPECT_NE(failed.err.find(fault.says), std::string::npos) << failed.err;
    }
}

namespace
{
class TextLessonTest : public FrameFixture
{
protected:
    // The variables are set before a test calls StartProgram, so the program starts with empty
    // data and cache folders of its own.
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_data = MakeTempDir("vocarell-data");
        setenv("XDG_DATA_HOME", m_data.c_str(), 1);
        setenv("XDG_CACHE_HOME", MakeTempDir("vocarell-cache").c_str(), 1);
    }
    void TearDown() override
    {
        // The frame's own clean-up runs first, while the variables still point at the temporary
        // folders.
        FrameFixture::TearDown();
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
    }

    std::string StatusText() { return m_frame->GetStatusBar()->GetStatusText().utf8_string(); }

    /// Selects the lesson `title` of the library's last folder.
    void Select(const std::string& title)
    {
        // The folder added last is the root's last child. SelectItem only sets the opening going;
        // a test that needs the lesson open must pump events until the title changes.
        CViewTree* tree = m_frame->LibraryPane()->Tree();
        const wxTreeItemId item = FindItem(tree->GetLastChild(tree->GetRootItem()), title);
        ASSERT_TRUE(item.IsOk()) << title;
        tree->SelectItem(item);
    }

    std::string m_data;
};
} // namespace

TEST_F(TextLessonTest, TheFirstOpeningTimesTheTextWritesItsScriptBesideAndOpensTheLesson)
{
    const std::string course = MakeTempDir("vocarell-text") + "/Course";
    fs::create_directories(course);
    const TextLesson lesson = MakeTextLesson(course, "Talk", 6, 5);
    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");

    Select("Talk");
    bool progressShown = false;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // Looked at on every poll and then remembered, because the final status text replaces
            // the progress message. rfind from position 0 compares only the beginning.
            progressShown =
                progressShown || StatusText().rfind("正在按录音给“Talk”的课文定时", 0) == 0;
            return frame->GetTitle().utf8_string() == "Talk";
        },
        60000));
    EXPECT_TRUE(progressShown);
    const std::string lrc = course + "/Talk.lrc";
    ASSERT_TRUE(fs::exists(lrc));
    ExpectTimedAsSpoken(FileText(lrc), lesson);
    EXPECT_NE(StatusText().find("写入课文旁“" + lrc + "”"), std::string::npos) << StatusText();
    EXPECT_EQ(frame->Lesson().ScriptPath(), lrc);
    EXPECT_EQ(frame->View()->Sentences().Count(), 6u);
    EXPECT_TRUE(ShownMessages().empty());
    // The data folder is not used when the script can be written beside the text.
    EXPECT_FALSE(fs::exists(m_data + "/vocarell/scripts"));
}

TEST_F(TextLessonTest, EscapeOrAClickOnTheStatusBarCancelsAndWritesNothing)
{
    const std::string course = MakeTempDir("vocarell-text") + "/Course";
    fs::create_directories(course);
    MakeTextLesson(course, "Long", 40, 9);
    MakeTextLesson(course, "Longer", 40, 10);
    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");
    const wxString titleBefore = frame->GetTitle();

    CTextLessonTiming& timing = frame->TextLessonTiming();
    const auto cancelled = [&](const std::string& title)
    { return StatusText().rfind("已取消给“" + title + "”的课文定时", 0) == 0; };
    Select("Long");
    // Without a running timing, the cancelling below would prove nothing. No events are pumped
    // between the selection and the key.
    ASSERT_TRUE(timing.IsRunning());
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(frame);
    // The handlers run inside this call, so the status text and IsRunning can be checked at once,
    // without pumping.
    frame->ProcessWindowEvent(escape);
    EXPECT_TRUE(cancelled("Long")) << StatusText();
    EXPECT_FALSE(timing.IsRunning());

    // A click on the status bar stops it too.
    Select("Longer");
    ASSERT_TRUE(timing.IsRunning());
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    // Mouse events do not propagate to parent windows, so the click is sent to the status bar
    // itself.
    click.SetEventObject(frame->GetStatusBar());
    frame->GetStatusBar()->ProcessWindowEvent(click);
    EXPECT_TRUE(cancelled("Longer")) << StatusText();
    EXPECT_FALSE(timing.IsRunning());

    // Gives a result that arrives late the time to show itself, as a written script, a changed
    // title or a message.
    PumpFor(300);
    EXPECT_FALSE(fs::exists(course + "/Long.lrc"));
    EXPECT_FALSE(fs::exists(course + "/Longer.lrc"));
    EXPECT_EQ(frame->GetTitle(), titleBefore);
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(TextLessonTest, ATextTheRecordingDoesNotHoldGetsAMessageAndNoScript)
{
    const std::string course = MakeTempDir("vocarell-text") + "/Course";
    fs::create_directories(course);
    MakeTextLesson(course, "Wrong", 6, 21);
    // Replaces the text MakeTextLesson wrote, leaving the recording with three sentences it does
    // not speak.
    std::ofstream(course + "/Wrong.txt", std::ios::binary)
        << "Il était une fois un roi qui avait trois filles.\n"
           "La plus jeune était si belle que le soleil s'étonnait.\n"
           "Près du château se trouvait une grande forêt sombre.\n";
    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");
    Select("Wrong");
    ASSERT_TRUE(PumpUntil([&] { return !ShownMessages().empty(); }, 60000));
    EXPECT_NE(ShownMessages()[0].text.find("无法按录音给“Wrong”的课文定时"), std::string::npos)
        << ShownMessages()[0].text;
    EXPECT_NE(ShownMessages()[0].text.find("没有写入 LRC 文件"), std::string::npos);
    EXPECT_FALSE(fs::exists(course + "/Wrong.lrc"));
    EXPECT_FALSE(fs::exists(m_data + "/vocarell/scripts"));
}

TEST(TextLessonProgram, AReadOnlyFolderHasItsScriptWrittenInTheDataFolder)
{
    const std::string appDir = MakeTempDir("vocarell-readonly-text");
    const std::string course = MakeTempDir("vocarell-text") + "/Course";
    fs::create_directories(course);
    const TextLesson lesson = MakeTextLesson(course, "Talk", 5, 13);
    const std::string data = MakeTempDir("vocarell-data");
    // A remount needs a mount point, so the folder is first bound onto itself and then made
    // read-only. The mounts are private to the program's run.
    const std::string wrapper =
        InPrivateMounts(appDir, "mount --bind " + ShellQuoted(course) + " " + ShellQuoted(course) +
                                    " && mount -o remount,bind,ro " + ShellQuoted(course) + " " +
                                    ShellQuoted(course));
    if (wrapper.empty())
        GTEST_SKIP() << "no private mount namespace on this machine";

    CProgramRun program(
        appDir, "null",
        ProgramOptions{{{"XDG_DATA_HOME", data}}, wrapper, {lesson.spoken.recordingPath}, ""});
    ASSERT_TRUE(CProgramRun::WindowAppears("Talk"));
    EXPECT_EQ(program.Close(), 0);

    // TimedScriptPath runs in this process, so it needs the data folder the program was given to
    // arrive at the same path.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string timed = TimedScriptPath(course, "Talk");
    unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(fs::exists(timed)) << timed;
    ExpectTimedAsSpoken(FileText(timed), lesson);
    EXPECT_FALSE(fs::exists(course + "/Talk.lrc"));
}
