// A lesson made from a recording and its text: timed from the speech, by the program with no
// window (--align) and at the lesson's first opening.
#include "CProgramRun.h"
#include "LrcReader.h"
#include "SpokenLesson.h"
#include "WxTest.h"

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
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Finished
{
    std::string out;
    std::string err;
    int status = -1;
};

/// Runs the program with `arguments` and no display, as from a script.
Finished RunWithoutDisplay(const std::string& arguments, const std::string& scratch)
{
    const std::string errPath = scratch + "/stderr.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " +
                                ShellQuoted(std::getenv("VOCARELL_EXECUTABLE")) + " " + arguments +
                                " 2>" + ShellQuoted(errPath);
    Finished finished;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return finished;
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        finished.out.append(buffer, n);
    const int status = pclose(pipe);
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.err = FileText(errPath);
    return finished;
}

/// A spoken lesson whose script is a text: its LRC's sentences written as "NAME.txt", one
/// a line, and the LRC taken away.
struct TextLesson
{
    SpokenLesson spoken;
    std::string textPath;
    std::vector<std::string> sentences;
};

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
    fs::remove(lesson.spoken.lrcPath);
    lesson.textPath = folder + "/" + name + ".txt";
    std::ofstream(lesson.textPath, std::ios::binary) << text;
    return lesson;
}

/// Checks that `lrc` holds the lesson's sentences at their true starts.
void ExpectTimedAsSpoken(const std::string& lrc, const TextLesson& lesson)
{
    const std::vector<LrcReader::Sentence> read = LrcReader(lrc).Sentences();
    ASSERT_EQ(read.size(), lesson.sentences.size()) << lrc;
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_EQ(read[i].Text(), lesson.sentences[i]);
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
        EXPECT_EQ(failed.status, 1) << fault.arguments;
        EXPECT_TRUE(failed.out.empty()) << failed.out;
        EXPECT_NE(failed.err.find(fault.says), std::string::npos) << failed.err;
    }
}
