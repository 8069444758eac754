// `vocarell --export-cards` run as the real program with no display: the package read back
// by Python's zip and SQLite readers, every clip decoded by FFmpeg's own program and
// measured against its card's range, and what the export refuses or passes over.
#include "CProgramRun.h"
#include "LessonCards.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;
using nlohmann::json;

/// Reads a package: each note's fields, the media map, and each clip's length in samples
/// at 48 kHz as FFmpeg decodes it.
constexpr char kReader[] = R"PY(
import html, json, os, re, sqlite3, subprocess, sys, tempfile, zipfile
def plain(field):
    return html.unescape(re.sub(r"<br\s*/?>", "\n", field))
every = int(sys.argv[2]) if len(sys.argv) > 2 else 1
out = {"notes": [], "clips": {}}
with zipfile.ZipFile(sys.argv[1]) as package, tempfile.TemporaryDirectory() as work:
    media = json.loads(package.read("media").decode("utf-8"))
    out["media"] = media
    package.extract("collection.anki2", work)
    db = sqlite3.connect(os.path.join(work, "collection.anki2"))
    for (fields,) in db.execute("SELECT flds FROM notes ORDER BY id"):
        out["notes"].append([plain(f) for f in fields.split("\x1f")])
    for n, (key, name) in enumerate(sorted(media.items())):
        if n % every:
            continue
        path = package.extract(key, work)
        pcm = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-ac", "1",
                              "-ar", "48000", "-"], capture_output=True, check=True).stdout
        out["clips"][name] = len(pcm) // 4
print(json.dumps(out))
)PY";

struct ExportRun
{
    // Stays -1 when the pipe cannot be opened or the program is ended by a signal, so neither
    // passes for an exit status.
    int status = -1;
    std::string output;
};

/// Runs the program with `arguments` and no display; its output and exit status.
ExportRun Export(const std::string& arguments)
{
    // `arguments` goes into the command as it stands, so callers quote their paths. Error output
    // is merged in because the tests look for messages in `output`.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " +
                                ShellQuoted(std::getenv("VOCARELL_EXECUTABLE")) + " " + arguments +
                                " 2>&1";
    ExportRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, got);
    // pclose gives a wait status, not an exit code, so it has to be unpacked first.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// The package read back, with the length of every `every`th clip.
json ReadPackage(const std::string& package, int every = 1)
{
    // Each call writes the reader into a directory from MakeTempDir rather than beside the
    // package, so the folders under test gain no files.
    const std::string script = MakeTempDir("card-reader") + "/reader.py";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before Python opens it.
    std::ofstream(script) << kReader;
    FILE* pipe = ::popen(("python3 " + ShellQuoted(script) + " " + ShellQuoted(package) + " " +
                          std::to_string(every))
                             .c_str(),
                         "r");
    std::string output;
    char buffer[65536];
    std::size_t got;
    while (pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    // The reader exits with an error when an entry is missing or FFmpeg rejects a clip. The null
    // returned then fails the callers' is_object() check.
    if (!pipe || ::pclose(pipe) != 0)
        return nullptr;
    // With exceptions turned off, malformed output gives a discarded value, which is not an object
    // either.
    return json::parse(output, nullptr, false);
}

/// The recording's length in seconds as FFmpeg decodes it.
double DecodedSeconds(const std::string& path)
{
    FILE* pipe = ::popen(
        ("ffmpeg -v error -i " + ShellQuoted(path) + " -f f32le -ac 1 -ar 48000 - | wc -c").c_str(),
        "r");
    // Stays 0 when no count can be read, so the recording counts as 0 seconds long.
    unsigned long bytes = 0;
    if (!pipe || std::fscanf(pipe, "%lu", &bytes) != 1)
        bytes = 0;
    if (pipe)
        ::pclose(pipe);
    // One mono float sample takes 4 bytes: 192000 bytes are 48000 samples, or 1 second.
    return static_cast<double>(bytes / 4) / 48000;
}

/// Every card of the lesson is a note, its clip the length of its range to within a frame.
void ExpectLessonInPackage(const json& package, const std::string& folder, const std::string& title)
{
    // The expected cards come from ReadLessonCards, given the decoded length of the recording, so
    // the tests need not repeat their texts and ranges. `package` must already be known to be an
    // object with "notes" and "clips", since looking up a missing key in a const json is not
    // allowed.
    const double duration = DecodedSeconds(fs::path(folder) / (title + ".mp3"));
    const LessonCards lesson = ReadLessonCards(folder, title, duration);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(lesson.ok);
    std::size_t found = 0;
    // A package can hold several lessons, so each card is searched for among all the notes, by its
    // sentence and the clip name made from its id. Fields 1 and 2 are then compared with the card,
    // and field 4 holds the sound reference.
    for (const Card& card : lesson.cards)
        for (const json& note : package["notes"])
            if (note[0] == card.sentence && note[4] == "[sound:" + card.id + ".ogg]")
            {
                ++found;
                EXPECT_EQ(note[1], card.translation);
                EXPECT_EQ(note[2], card.note);
                // Audio cannot start before zero, so both ends are clamped: a range from -0.1 to
                // 1.4 should give a clip of 1.4 seconds.
                const double length =
                    std::max(0.0, card.range.end) - std::max(0.0, card.range.start);
                // ReadPackage may have measured only some of the clips; the texts of the other
                // notes have been compared by now.
                if (!package["clips"].contains(card.id + ".ogg"))
                    continue;
                const double clip = package["clips"][card.id + ".ogg"].get<int>() / 48000.0;
                EXPECT_NEAR(clip, length, 0.020) << card.sentence;
            }
    // A card without a matching note is passed over silently in the loops, and only this count
    // shows it.
    EXPECT_EQ(found, lesson.cards.size());
}
} // namespace

TEST(CardExport, ALessonAndAFolderOfLessonsBecomeAPackageWithExactClips)
{
    const SampleLesson sample = ReadSampleLesson();
    // With an empty sample the count of notes for the folder below would prove nothing about the
    // sample lesson.
    ASSERT_FALSE(sample.starts.empty());
    const std::string work = MakeTempDir("card-export");
    // The sample lesson with its notes, and the same recording with a subtitle script.
    const std::string course = work + "/Course 课";
    // The space and the non-ASCII character in the name take the paths through shell quoting and
    // UTF-8 handling.
    fs::create_directories(course);
    const fs::path sampleFolder = fs::path(sample.lrcPath).parent_path();
    for (const auto& entry : fs::directory_iterator(sampleFolder))
        fs::copy_file(entry.path(), course + "/" + entry.path().filename().string());
    fs::copy_file(sample.mp3Path, course + "/Cues.mp3");
    // By their timestamps the cues last 1.5, 1.25 and 2.5 seconds, with gaps between them, so a
    // clip that ran on to the next cue would be too long.
    std::ofstream(course + "/Cues.srt")
        << "1\n00:00:00,500 --> 00:00:02,000\nFirst cue\n\n2\n00:00:03,000 --> 00:00:04,250\n"
           "Second cue\n\n3\n00:00:05,000 --> 00:00:07,500\nThird cue\n";
    // One translation line for each of the three cues, and a note, so that the comparisons of
    // fields 1 and 2 have text to work on.
    ASSERT_TRUE(WriteTextRecordFile(course + "/Cues.run",
                                    "<Data><Translation>一\n二\n三</Translation><Runs>"
                                    "<Run Time=\"3\" Count=\"3\" EndAdjust=\"300\">a note</Run>"
                                    "</Runs><NewWords/></Data>")
                    .ok);

    // First a single lesson, named by its subtitle file, although the folder holds another lesson
    // too: just the three cues may appear.
    const std::string one = work + "/one.apkg";
    ExportRun run = Export("--export-cards " + ShellQuoted(course + "/Cues.srt") + " --apkg " +
                           ShellQuoted(one));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("3 cards, 0 without audio"), std::string::npos) << run.output;
    json package = ReadPackage(one);
    ASSERT_TRUE(package.is_object());
    EXPECT_EQ(package["notes"].size(), 3u);
    ExpectLessonInPackage(package, course, "Cues");

    const std::string all = work + "/all.apkg";
    run = Export("--export-cards " + ShellQuoted(course) + " --apkg " + ShellQuoted(all));
    EXPECT_EQ(run.status, 0) << run.output;
    package = ReadPackage(all);
    ASSERT_TRUE(package.is_object());
    // The folder gives both lessons: three cues plus one note for each start in the sample.
    EXPECT_EQ(package["notes"].size(), 3u + sample.starts.size());
    // One media entry for each note, so no clip is missing or shared.
    EXPECT_EQ(package["media"].size(), package["notes"].size());
    ExpectLessonInPackage(package, course, "Cues");
    ExpectLessonInPackage(package, course, fs::path(sample.lrcPath).stem().string());

    // An existing package is kept unless --force is given.
    const auto written = fs::last_write_time(all);
    run = Export("--export-cards " + ShellQuoted(course) + " --apkg " + ShellQuoted(all));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("--force"), std::string::npos) << run.output;
    // The time of the last write shows that the refused run left the file itself alone, beyond
    // reporting an error.
    EXPECT_EQ(fs::last_write_time(all), written);
    // This time the lesson is named by its recording, and the package of both lessons must be
    // replaced by one with three notes. ExpectLessonInPackage is not used here because it looks
    // for .ogg names.
    run = Export("--export-cards " + ShellQuoted(course + "/Cues.mp3") + " --apkg " +
                 ShellQuoted(all) + " --force --mp3");
    EXPECT_EQ(run.status, 0) << run.output;
    package = ReadPackage(all);
    ASSERT_TRUE(package.is_object());
    ASSERT_EQ(package["notes"].size(), 3u);
    EXPECT_NE(package["notes"][0][4].get<std::string>().find(".mp3]"), std::string::npos);
    // A lower bound rather than an exact length: the shortest cue, 1.25 seconds, is 60000 samples
    // at 48 kHz, and each clip must exceed 48000, or 1 second.
    for (const auto& [name, samples] : package["clips"].items())
        EXPECT_GT(samples.get<int>(), 48000) << name;

    // The text form: cards.txt and the clips beside it.
    run = Export("--export-cards " + ShellQuoted(course + "/Cues.srt") + " --tsv " +
                 ShellQuoted(work + "/text"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(work + "/text/cards.txt"));
    // A default-constructed directory_iterator is the end, so this counts the entries: one clip
    // for each cue.
    EXPECT_EQ(std::distance(fs::directory_iterator(work + "/text/media"), fs::directory_iterator()),
              3);
}

TEST(CardExport, BadInputGivesAClearErrorOrCardsWithoutAudio)
{
    const std::string work = MakeTempDir("card-export-bad");
    const std::string out = work + "/out.apkg";
    // A path that does not exist, and a folder without lessons. This has to run before the Broken
    // files are written, as `work` would then hold a lesson.
    for (const std::string& path : {work + "/nowhere", work})
    {
        const ExportRun run =
            Export("--export-cards " + ShellQuoted(path) + " --apkg " + ShellQuoted(out));
        EXPECT_EQ(run.status, 1) << path;
        EXPECT_NE(run.output.find("vocarell: "), std::string::npos) << run.output;
        // A refused export must not leave an empty or partial package behind.
        EXPECT_FALSE(fs::exists(out));
    }
    // A recording that cannot be decoded: the cards go without audio, and it says so.
    std::ofstream(work + "/Broken.lrc") << "[00:01.00]One\n[00:02.00]Two\n";
    // Plain text under an .mp3 name: the recording exists, but there is nothing in it to decode.
    std::ofstream(work + "/Broken.mp3") << "no sound in here";
    ExportRun run = Export("--export-cards " + ShellQuoted(work + "/Broken.lrc") + " --apkg " +
                           ShellQuoted(out));
    // Lost audio is reported in the output but does not make the export fail.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("2 cards, 2 without audio"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("1 recording could not be decoded"), std::string::npos) << run.output;
    const json package = ReadPackage(out);
    ASSERT_TRUE(package.is_object());
    EXPECT_EQ(package["notes"].size(), 2u);
    // The sound field is empty rather than naming a clip that is not in the package.
    EXPECT_EQ(package["notes"][0][4], "");
    // An unwritable place leaves nothing.
    fs::create_directory(work + "/locked");
    // Without write permission the folder can be listed and entered, but no file can be created in
    // it.
    fs::permissions(work + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    run = Export("--export-cards " + ShellQuoted(work + "/Broken.lrc") + " --apkg " +
                 ShellQuoted(work + "/locked/out.apkg"));
    // Restored before the checks, so that a failing one cannot leave the folder locked.
    fs::permissions(work + "/locked", fs::perms::owner_all);
    // Root is not held back by permission bits, so the export may succeed there and nothing is
    // checked.
    if (::geteuid() != 0)
    {
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(fs::is_empty(work + "/locked"));
    }
}

TEST(CardExport, AThousandSentencesBecomeAThousandCards)
{
    const std::string work = MakeTempDir("card-export-many");
    // The sentences start half a second apart, the last at 499.5 seconds, so 505 seconds of tone
    // leave audio for every one of them.
    ASSERT_EQ(std::system(("ffmpeg -v error -f lavfi -i 'sine=frequency=300:duration=505' -ac 1 "
                           "-ar 44100 -b:a 48k " +
                           ShellQuoted(work + "/Long.mp3"))
                              .c_str()),
              0);
    std::ofstream lyric(work + "/Long.lrc");
    for (int k = 0; k < 1000; ++k)
    {
        char line[64];
        // Integer division gives the minutes and fmod the seconds: k = 125 starts at 62.5 seconds
        // and becomes "[01:02.50]Sentence 126". Steps of 0.5 print exactly with two decimals, so
        // the seconds cannot round up to 60.00.
        std::snprintf(line, sizeof line, "[%02d:%05.2f]Sentence %d\n", k / 2 / 60,
                      std::fmod(k * 0.5, 60.0), k + 1);
        lyric << line;
    }
    // Closing flushes the buffered lines; the stream is still in scope, so without this the
    // program could read a file cut short.
    lyric.close();
    const ExportRun run = Export("--export-cards " + ShellQuoted(work + "/Long.lrc") + " --apkg " +
                                 ShellQuoted(work + "/long.apkg"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1000 cards, 0 without audio"), std::string::npos) << run.output;
    // Every 25th clip is measured: decoding each is the slow part of the test.
    const json package = ReadPackage(work + "/long.apkg", 25);
    ASSERT_TRUE(package.is_object());
    EXPECT_EQ(package["notes"].size(), 1000u);
    // Of 1000 clips 40 are measured, but the texts of all the cards are still compared.
    ExpectLessonInPackage(package, work, "Long");
}
