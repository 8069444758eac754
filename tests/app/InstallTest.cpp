/*
 * Runs the program from outside, as an installed copy and with command line arguments, and judges
 * it by what it leaves behind. The install test installs the build under a temporary prefix,
 * checks the desktop files, then starts that copy with a new home directory and looks for its data
 * there. The command line tests pass a path, wait for the title of the expected lesson, and close
 * the program. Logs and configuration are read after a run has ended, when their content is final.
 */
#include "CProgramRun.h"
#include "FrameFixture.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
const char* const kSampleTitle = "Sally's First Train Ride";

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// What a shell command prints, and its exit status.
std::pair<std::string, int> Output(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    // A status of -1 marks a command that could not be started, which no real exit status can
    // equal.
    if (!pipe)
        return {"", -1};
    char buffer[512];
    // Reading goes on until the pipe is at its end, so the command can write more than the 512
    // bytes of the buffer without being cut off.
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    const int status = pclose(pipe);
    // A command ended by a signal has no exit status and gives -1, so it cannot pass for a
    // success.
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The set holds directories as well as files, by full path. Comparing two sets reveals added and
// removed entries; file contents play no part.
std::set<std::string> FilesUnder(const std::string& dir)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files.insert(entry.path().string());
    return files;
}

// Waits up to about 5 seconds for a file that is not empty. Existence is tested first each time
// because file_size throws for a missing file.
bool SoundArrives(const std::string& sound)
{
    for (int i = 0; i < 100 && !(fs::exists(sound) && fs::file_size(sound) > 0); ++i)
        usleep(50 * 1000);
    return fs::exists(sound) && fs::file_size(sound) > 0;
}
} // namespace

TEST(Install, PutsTheProgramInTheDesktopAndRunsFromAReadOnlyPlace)
{
    const std::string executable = std::getenv("VOCARELL_EXECUTABLE");
    // The build directory, which cmake --install needs, is taken to be the one that holds the
    // executable.
    const std::string buildDir = fs::path(executable).parent_path().string();
    const std::string prefix = MakeTempDir("vocarell-prefix") + "/usr";
    ASSERT_EQ(RunCommand("cmake --install " + ShellQuoted(buildDir) + " --prefix " +
                         ShellQuoted(prefix) + " > /dev/null"),
              0);

    const std::string entry = prefix + "/share/applications/vocarell.desktop";
    EXPECT_EQ(RunCommand("desktop-file-validate " + ShellQuoted(entry)), 0);
    // The entry must carry the full path of this prefix. The %f is where the desktop puts the one
    // file to be opened.
    EXPECT_NE(FileText(entry).find("Exec=" + prefix + "/bin/vocarell %f\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(prefix + "/share/icons/hicolor/scalable/apps/vocarell.svg"));
    for (int size : {16, 32, 48, 64, 128, 256})
        EXPECT_TRUE(fs::exists(prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                               std::to_string(size) + "/apps/vocarell.png"))
            << size;
    // The version macro is a string literal, joined with its neighbours at compile time, so the
    // whole printed line is compared.
    EXPECT_EQ(Output(ShellQuoted(prefix + "/bin/vocarell") + " --version").first,
              "Vocarell " VOCARELL_VERSION "\n");

    // A fresh home, and the installed files read-only where this machine can make them so.
    const std::string home = MakeTempDir("vocarell-home");
    const std::string logs = MakeTempDir("vocarell-installed");
    // Taken before the program runs, to be compared afterwards: the run must not add or remove
    // anything under the prefix.
    const std::set<std::string> installed = FilesUnder(prefix);
    // Binding the prefix onto itself turns it into a mount of its own. Only then can it be
    // remounted read-only without touching the file system around it.
    const std::string wrapper =
        InPrivateMounts(logs, "mount --bind " + ShellQuoted(prefix) + " " + ShellQuoted(prefix) +
                                  " && mount -o remount,bind,ro " + ShellQuoted(prefix) + " " +
                                  ShellQuoted(prefix));
    const std::string sound = logs + "/sound.pcm";
    {
        // The options are, in order, environment, wrapper command, arguments and executable. Home
        // and the XDG directories all point into the temporary home, where the lessons and
        // configuration are looked for below.
        CProgramRun program(logs, "pcm:" + sound,
                            ProgramOptions{{{"VOCARELL_APP_DIR", ""},
                                            {"HOME", home},
                                            {"XDG_CONFIG_HOME", home + "/.config"},
                                            {"XDG_DATA_HOME", home + "/.local/share"}},
                                           wrapper,
                                           {},
                                           prefix + "/bin/vocarell"});
        ASSERT_TRUE(program.Started());
        EXPECT_TRUE(CProgramRun::WindowAppears(kSampleTitle));
        EXPECT_TRUE(SoundArrives(sound)) << "nothing was played";
        EXPECT_EQ(program.Close(), 0);
    }
    EXPECT_EQ(FilesUnder(prefix), installed);
    const std::string data = home + "/.local/share/vocarell/示例/";
    EXPECT_TRUE(fs::exists(data + kSampleTitle + ".lrc"));
    EXPECT_TRUE(fs::exists(data + kSampleTitle + ".mp3"));
    const TextReadResult stored = ReadTextRecordFile(home + "/.config/vocarell/Config.dt");
    ASSERT_TRUE(stored.ok) << stored.error;
    EXPECT_NE(stored.text.find("<FolderPath>" + home + "/.local/share/vocarell/示例</FolderPath>"),
              std::string::npos)
        << stored.text;
}

class CommandLineTest : public FrameFixture
{
protected:
    // These tests hand m_appDir to the program they start. It is a separate directory from the one
    // the base fixture puts in the environment.
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_appDir = MakeTempDir("vocarell-command-line");
        m_lessons = MakeTempDir("vocarell-lessons");
    }

    /// The bundled sample in the program directory, where a first start looks for it.
    void CopySample()
    {
        const SampleLesson sample = ReadSampleLesson();
        fs::create_directories(m_appDir + "/示例");
        fs::copy_file(sample.lrcPath, m_appDir + "/示例/" + kSampleTitle + ".lrc");
        fs::copy_file(sample.mp3Path, m_appDir + "/示例/" + kSampleTitle + ".mp3");
    }

    /// The message log without the usage tips a start shows.
    std::string Messages()
    {
        std::string messages;
        std::istringstream lines(FileText(m_appDir + "/messages.log"));
        // Searching backwards from position 0 can match only at the very start, so just the lines
        // whose caption is the help title are dropped. A missing log gives an empty result, the
        // same as no messages.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("帮助\t", 0) != 0)
                messages += line + "\n";
        return messages;
    }

    std::string Log() { return FileText(m_appDir + "/messages.log"); }
    // The file is read anew at each call, so the result belongs to the latest run.
    std::string Stored() { return ReadTextRecordFile(m_appDir + "/Config.dt").text; }

    std::string m_appDir;
    std::string m_lessons;
};

TEST_F(CommandLineTest, AFolderOrALessonFileIsImportedAndItsLessonOpened)
{
    CopySample();
    // A folder argument opens its first lesson, Alpha. Gamma, used in the second run, is neither
    // that lesson nor the one stored by then, so its title proves that the file argument was
    // followed.
    const std::string course =
        MakeLessonFolder(m_lessons, "Course", {"Alpha", "Beta", "Gamma"}, true);
    {
        CProgramRun program(m_appDir, "null", ProgramOptions{{}, "", {course}, ""});
        EXPECT_TRUE(CProgramRun::WindowAppears("Alpha"));
        EXPECT_EQ(program.Close(), 0);
    }
    EXPECT_EQ(Messages(), "");
    EXPECT_NE(Stored().find(">Course/Alpha</UserSet>"), std::string::npos) << Stored();
    EXPECT_NE(Stored().find("<FolderPath>" + course + "</FolderPath>"), std::string::npos);

    // The folder is in the library now: a lesson file of it opens where it is.
    {
        CProgramRun program(m_appDir, "null", ProgramOptions{{}, "", {course + "/Gamma.lrc"}, ""});
        EXPECT_TRUE(CProgramRun::WindowAppears("Gamma"));
        EXPECT_EQ(program.Close(), 0);
    }
    EXPECT_EQ(Messages(), "");
    const std::string stored = Stored();
    EXPECT_NE(stored.find(">Course/Gamma</UserSet>"), std::string::npos) << stored;
    // The first and last occurrence are the same place, so the folder is listed once: opening a
    // lesson of a known folder adds no second entry.
    EXPECT_EQ(stored.find("<FolderPath>" + course), stored.rfind("<FolderPath>" + course));
}

TEST_F(CommandLineTest, AFolderWithoutLessonsIsRefusedAsAnImportIs)
{
    const std::string empty = m_lessons + "/Empty";
    fs::create_directories(empty);
    // The refused folder opens no lesson, so the sample supplies the window title that shows the
    // start has gone on.
    CopySample();
    {
        CProgramRun program(m_appDir, "null", ProgramOptions{{}, "", {empty}, ""});
        // The start goes on as usual: the sample lesson opens.
        EXPECT_TRUE(CProgramRun::WindowAppears(kSampleTitle));
        EXPECT_EQ(program.Close(), 0);
    }
    EXPECT_EQ(Messages(), "提示\t此文件夹不包含lrc文件!\n");
}

TEST_F(CommandLineTest, AMissingPathIsNamedAndNothingIsWritten)
{
    const std::string missing = m_lessons + "/No such course";
    CProgramRun program(m_appDir, "null", ProgramOptions{{}, "", {missing}, ""});
    // The program is expected to end by itself here, so the test waits for its exit status and
    // does not close it.
    EXPECT_NE(program.Wait(), 0);
    EXPECT_NE(Log().find("找不到“" + missing + "”"), std::string::npos) << Log();
    // The listing includes directories, so this rules out a configuration file and a newly made
    // lesson folder alike.
    EXPECT_EQ(FilesUnder(m_appDir), std::set<std::string>{m_appDir + "/messages.log"});

    const auto help = Output(ShellQuoted(std::getenv("VOCARELL_EXECUTABLE")) + " --help");
    EXPECT_EQ(help.second, 0);
    EXPECT_NE(help.first.find("Usage: vocarell"), std::string::npos);
    EXPECT_NE(help.first.find("VOCARELL_AUDIO=null"), std::string::npos);
    // The redirection takes the error text into the pipe and out of the test's own output; only
    // the status counts. An unknown option gives 2, where --help gives 0.
    EXPECT_EQ(Output(ShellQuoted(std::getenv("VOCARELL_EXECUTABLE")) + " --nonsense 2>&1").second,
              2);
}
