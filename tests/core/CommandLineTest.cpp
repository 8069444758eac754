/*
 * Runs tables of argument lists through CommandLine::Parse and compares the fields of the result
 * with the expected ones. The first two tests build a small tree in the system's temp directory,
 * because there the meaning of a path depends on what exists on disk, and they pass that tree as
 * the folder from which relative paths start. The alignment test creates no files and gives a
 * made-up home folder, since its paths are resolved as text only. Rows do not depend on each
 * other, so they may be added or reordered freely.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(CommandLine, ReadsOptionsAndOnePathToALessonFolderOrFile)
{
    const fs::path dir = fs::temp_directory_path() / "vocarell-command-line";
    // The folder name is fixed, so a run that stopped early may have left files behind. Clearing
    // it first makes the tree exactly what the table expects; remove_all does nothing when the
    // folder is absent.
    fs::remove_all(dir);
    fs::create_directories(dir / "Course");
    // The names cover endings in upper and mixed case, a file that is no lesson and a name
    // starting with a dash. Each stream is a temporary that closes at the end of its statement, so
    // the files are complete before Parse looks for them.
    for (const char* name : {"Course/One.lrc", "Course/Two.MP3", "Course/notes.txt", "-odd.lrc",
                             "Course/Three.srt", "Course/Three.Opus"})
        std::ofstream(dir / name) << "x";
    const std::string course = (dir / "Course").string();

    using Action = CommandLine::Action;
    // What Parse should give for one argument list. The folder and lesson stay empty for every
    // action other than Run, and also for a Run without arguments.
    struct Case
    {
        std::vector<std::string> arguments;
        Action action;
        std::string folder;
        std::string lesson;
    };
    // A few rows differ in small ways that matter. Help wins over a further word, and a second
    // path is refused even when it repeats the first. notes.txt exists but is no lesson, so it is
    // Refused, while Nowhere does not exist and is Missing. "Course/" and "./Course/../Course"
    // must both come out as the same plain folder path. After "--" a leading dash no longer marks
    // an option, so "-odd.lrc" gives the lesson "-odd".
    const Case cases[] = {
        {{}, Action::Run, "", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"-h", "whatever"}, Action::Help, "", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"--bogus"}, Action::Refused, "", ""},
        {{"Course", "Course"}, Action::Refused, "", ""},
        {{"Course/notes.txt"}, Action::Refused, "", ""},
        {{"Nowhere"}, Action::Missing, "", ""},
        {{"Course"}, Action::Run, course, ""},
        {{"Course/"}, Action::Run, course, ""},
        {{"./Course/../Course"}, Action::Run, course, ""},
        {{course}, Action::Run, course, ""},
        {{"Course/One.lrc"}, Action::Run, course, "One"},
        {{"Course/Two.MP3"}, Action::Run, course, "Two"},
        {{"Course/Three.srt"}, Action::Run, course, "Three"},
        {{"Course/Three.Opus"}, Action::Run, course, "Three"},
        {{"--", "-odd.lrc"}, Action::Run, dir.string(), "-odd"},
    };
    for (const Case& c : cases)
    {
        // The first row has no arguments, so arguments[0] may only be read after the check for
        // empty.
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments[0]);
        const CommandLine line = CommandLine::Parse(c.arguments, dir.string());
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.folder, c.folder);
        EXPECT_EQ(line.lesson, c.lesson);
        if (c.action == Action::Refused)
        {
            EXPECT_FALSE(line.problem.empty());
        }
        if (c.action == Action::Missing)
        {
            // The path comes back as it was typed, "Nowhere", and not joined to the base folder.
            EXPECT_EQ(line.given, c.arguments[0]);
        }
        // The resolved path, as a second start hands it to the running program, names the
        // same lesson from any folder.
        if (c.action == Action::Run)
        {
            EXPECT_EQ(line.path.empty(), c.arguments.empty());
            if (!line.path.empty())
            {
                // Parsing from "/" shows that the path is absolute: a relative "Course" would be
                // looked for under the root and not be found.
                const CommandLine again = CommandLine::Parse({"--", line.path}, "/");
                EXPECT_EQ(again.action, Action::Run);
                EXPECT_EQ(again.folder, line.folder);
                EXPECT_EQ(again.lesson, line.lesson);
            }
        }
    }
    fs::remove_all(dir);
}

TEST(CommandLine, ReadsAnExportOfCards)
{
    // A folder name of its own keeps this test from clearing the other test's files when both run
    // at the same time.
    const fs::path dir = fs::temp_directory_path() / "vocarell-command-line-cards";
    fs::remove_all(dir);
    fs::create_directories(dir / "Course");
    for (const char* name : {"Course/One.lrc", "Course/Two.mp3", "Course/notes.txt"})
        std::ofstream(dir / name) << "x";
    const std::string course = (dir / "Course").string();

    using Action = CommandLine::Action;
    using Format = CommandLine::CardsFormat;
    // The problem member only says whether a message is expected. It can be true together with
    // ExportCards, when the command line is well formed but its path names no lesson.
    struct Case
    {
        std::vector<std::string> arguments;
        Action action;
        std::string folder;
        std::string lesson;
        Format format;
        std::string output;
        bool force;
        bool mp3;
        bool problem;
    };
    // Rows that pass the relative "out.apkg" must resolve to this path, and rows that pass it in
    // full must get it back unchanged.
    const std::string out = (dir / "out.apkg").string();
    // The second row puts --tsv before --export-cards to show that the order is free, and its
    // "texts/" loses the trailing slash. An export needs exactly one of --apkg and --tsv: none is
    // refused, and so are both.
    const Case cases[] = {
        {{"--export-cards", "Course", "--apkg", "out.apkg"},
         Action::ExportCards,
         course,
         "",
         Format::AnkiPackage,
         out,
         false,
         false,
         false},
        {{"--tsv", "texts/", "--export-cards", "Course/One.lrc", "--force", "--mp3"},
         Action::ExportCards,
         course,
         "One",
         Format::Text,
         (dir / "texts").string(),
         true,
         true,
         false},
        {{"--export-cards", "Course/Two.mp3", "--apkg", out},
         Action::ExportCards,
         course,
         "Two",
         Format::AnkiPackage,
         out,
         false,
         false,
         false},
        // A path that names no lesson is the export's to report.
        {{"--export-cards", "Nowhere", "--apkg", out},
         Action::ExportCards,
         "",
         "",
         Format::AnkiPackage,
         out,
         false,
         false,
         true},
        {{"--export-cards", "Course/notes.txt", "--apkg", out},
         Action::ExportCards,
         "",
         "",
         Format::AnkiPackage,
         out,
         false,
         false,
         true},
        // What the command line cannot mean.
        {{"--export-cards", "Course"},
         Action::Refused,
         "",
         "",
         Format::AnkiPackage,
         "",
         false,
         false,
         true},
        {{"--export-cards", "Course", "--apkg", "a", "--tsv", "b"},
         Action::Refused,
         "",
         "",
         Format::AnkiPackage,
         "",
         false,
         false,
         true},
        {{"--export-cards"}, Action::Refused, "", "", Format::AnkiPackage, "", false, false, true},
        {{"--apkg", "out.apkg"},
         Action::Refused,
         "",
         "",
         Format::AnkiPackage,
         "",
         false,
         false,
         true},
        {{"--force", "Course"},
         Action::Refused,
         "",
         "",
         Format::AnkiPackage,
         "",
         false,
         false,
         true},
        {{"--export-cards", "Course", "--apkg", "a", "Course"},
         Action::Refused,
         "",
         "",
         Format::AnkiPackage,
         "",
         false,
         false,
         true},
    };
    for (const Case& c : cases)
    {
        std::string trace;
        // Many rows begin with --export-cards, so the trace shows the whole list to tell them
        // apart.
        for (const std::string& argument : c.arguments)
            trace += argument + " ";
        SCOPED_TRACE(trace);
        const CommandLine line = CommandLine::Parse(c.arguments, dir.string());
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.problem.empty(), !c.problem) << line.problem;
        // In Refused rows the remaining members, such as AnkiPackage, are only fillers and are not
        // compared.
        if (c.action != Action::ExportCards)
            continue;
        EXPECT_EQ(line.folder, c.folder);
        EXPECT_EQ(line.lesson, c.lesson);
        EXPECT_EQ(line.cardsFormat, c.format);
        // This holds for exports with a problem too: the row with "Nowhere" has an empty folder
        // and lesson but still keeps its output path.
        EXPECT_EQ(line.output, c.output);
        EXPECT_EQ(line.force, c.force);
        EXPECT_EQ(line.mp3, c.mp3);
    }
    fs::remove_all(dir);
}

TEST(CommandLine, AlignTakesARecordingItsTextAndAVoice)
{
    using Action = CommandLine::Action;
    struct Case
    {
        std::vector<std::string> arguments;
        Action action;
        std::string recording;
        std::string textFile;
        std::string voice;
    };
    // The files need not exist yet: the run says what is missing, with its own exit.
    const Case cases[] = {
        {{"--align", "a.mp3", "a.txt"}, Action::Align, "/home/me/a.mp3", "/home/me/a.txt", ""},
        {{"--align", "/x/a.mp3", "../b.txt", "--voice", "de"},
         Action::Align,
         "/x/a.mp3",
         "/home/b.txt",
         "de"},
        {{"--voice", "en-us+f3", "--align", "a.mp3", "a.txt"},
         Action::Align,
         "/home/me/a.mp3",
         "/home/me/a.txt",
         "en-us+f3"},
        {{"--align", "--", "-a.mp3", "a.txt"},
         Action::Align,
         "/home/me/-a.mp3",
         "/home/me/a.txt",
         ""},
        {{"--align", "a.mp3"}, Action::Refused, "", "", ""},
        {{"--align", "a.mp3", "a.txt", "b.txt"}, Action::Refused, "", "", ""},
        {{"--align", "a.mp3", "a.txt", "--voice"}, Action::Refused, "", "", ""},
        {{"--voice", "de", "a.mp3"}, Action::Refused, "", "", ""},
        {{"--align", "a.mp3", "a.txt", "--help"}, Action::Help, "", "", ""},
    };
    for (const Case& c : cases)
    {
        // Relative paths start from this folder, so "a.mp3" becomes "/home/me/a.mp3" and
        // "../b.txt" becomes "/home/b.txt".
        const CommandLine line = CommandLine::Parse(c.arguments, "/home/me");
        // The last argument is shown because most rows begin with --align. Calling back() needs a
        // non-empty list, so a row without arguments cannot be added here.
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(line.action, c.action);
        // Refused and Help rows expect empty paths, even where two good ones were given before
        // --help.
        EXPECT_EQ(line.recording, c.recording);
        EXPECT_EQ(line.textFile, c.textFile);
        if (c.action == Action::Refused)
        {
            EXPECT_FALSE(line.problem.empty());
        }
        else
        {
            // The voice is left unchecked for refused lines, so this test does not fix what it
            // holds after a refusal.
            EXPECT_EQ(line.voice, c.voice);
        }
    }
}
