/*
 * Checks how a lesson folder is listed and how its scripts, texts and recordings are found, how
 * user settings go to and from positional text, and how two file operations avoid replacing an
 * existing file. The folder tests fill a TempFolder with tiny files and folders, then compare
 * returned titles and paths with the names put on disk. The settings tests pad a list with empty
 * values to reach the position they examine, then look at the joined string by field.
 * XDG_DATA_HOME is the one piece of process-wide state changed here, and the test that sets it
 * puts it back.
 */
#include "CUserSettings.h"
#include "LessonFolder.h"
#include "SetAsideFile.h"
#include "TestFiles.h"
#include "TextForms.h"
#include "WriteNewFile.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
// One byte of content is enough, because the tests that use this look only at names and at whether
// an entry is a file.
void AddFile(const TempFolder& folder, const std::string& name)
{
    WriteBytes(folder.Path(name), "x");
}

void AddFolder(const TempFolder& folder, const std::string& name)
{
    // Missing parents are made too, and a folder that already exists is no error.
    fs::create_directories(folder.Path(name));
}
} // namespace

TEST(LessonFolder, DisplayNamesAndTitles)
{
    // The name is what follows the last slash, so the root gives an empty name and a path without
    // a slash comes back whole.
    EXPECT_EQ(FolderDisplayName("/home/learner/English Course"), "English Course");
    EXPECT_EQ(FolderDisplayName("/"), "");
    EXPECT_EQ(FolderDisplayName("relative"), "relative");
    // Only the last dot starts the extension: ".lrc" goes, while the dot after "Unit 1" stays in
    // the title.
    EXPECT_EQ(LessonTitleOf("Unit 1. Lesson 2.lrc"), "Unit 1. Lesson 2");
    EXPECT_EQ(LessonTitleOf("noext"), "noext");
}

TEST(LessonFolder, ListsLrcFilesSortedAndSkipsDirectories)
{
    TempFolder folder;
    for (const char* name :
         {"b lesson.lrc", "A Lesson.LRC", "c?#%^.lrc", "notes.txt", "song.mp3", "课文 三.lrc"})
        AddFile(folder, name);
    // A directory must not become a lesson even when its name ends in ".lrc", and the file inside
    // "sub" shows that the listing does not descend.
    AddFolder(folder, "folder.lrc");
    AddFolder(folder, "sub");
    AddFile(folder, "sub/hidden.lrc");

    const LessonFolderListing listing = ListLessonFolder(folder.Path());
    EXPECT_TRUE(listing.exists);
    EXPECT_TRUE(listing.hasLyricEntries);
    // Comparing the whole vector checks the order and also that nothing extra was listed. "A
    // Lesson.LRC" shows that the extension matches in capitals, and "c?#%^" that special
    // characters stay in the title unescaped.
    EXPECT_EQ(listing.titles,
              (std::vector<std::string>{"A Lesson", "b lesson", "c?#%^", "课文 三"}));
}

TEST(LessonFolder, FoldersWithoutLessons)
{
    TempFolder onlyDirectory;
    AddFolder(onlyDirectory, "x.lrc");
    const LessonFolderListing directoryOnly = ListLessonFolder(onlyDirectory.Path());
    // The flag and the titles answer different questions: a matching name sets the flag even for a
    // directory, but a title needs a file.
    EXPECT_TRUE(directoryOnly.hasLyricEntries);
    EXPECT_TRUE(directoryOnly.titles.empty());

    TempFolder empty;
    AddFile(empty, "a.mp3");
    EXPECT_FALSE(ListLessonFolder(empty.Path()).hasLyricEntries);

    // A folder that is not there is reported through the exists field, so the caller has no
    // exception to handle.
    const LessonFolderListing vanished = ListLessonFolder(empty.Path() + "/gone");
    EXPECT_FALSE(vanished.exists);
}

TEST(LessonFolder, LessonFilesAreFoundWhateverTheLetterCaseOfTheirExtension)
{
    TempFolder folder;
    AddFile(folder, "Unit 1.LRC");
    AddFile(folder, "Unit 1.Mp3");
    // This name differs from "Unit 1" in the case of its first letter, so the lookup of ".run"
    // below must pass it over.
    AddFile(folder, "unit 1.run");
    AddFile(folder, "Unit 2.lrc");
    const std::string& dir = folder.Path();
    // The path carries the name as it stands on disk, since on a case-sensitive file system "Unit
    // 1.lrc" would not open "Unit 1.LRC".
    EXPECT_EQ(LessonFilePath(dir, "Unit 1", ".lrc"), dir + "/Unit 1.LRC");
    EXPECT_EQ(LessonFilePath(dir, "Unit 1", ".mp3"), dir + "/Unit 1.Mp3");
    EXPECT_EQ(LessonFilePath(dir, "Unit 2", ".lrc"), dir + "/Unit 2.lrc");
    // The title itself must match exactly; a missing file keeps the plain name.
    EXPECT_EQ(LessonFilePath(dir, "Unit 1", ".run"), dir + "/Unit 1.run");
    // A missing folder is treated like a missing file: the result is the plain joined path, so a
    // returned path is no proof that the file exists.
    EXPECT_EQ(LessonFilePath(dir + "/gone", "Unit 1", ".lrc"), dir + "/gone/Unit 1.lrc");
}

TEST(LessonFolder, SubtitleScriptsAreLessonsToo)
{
    TempFolder folder;
    for (const char* name : {"b.srt", "a.lrc", "a.srt", "c.VTT", "notes.txt"})
        AddFile(folder, name);
    const LessonFolderListing listing = ListLessonFolder(folder.Path());
    // "a" has both an LRC and an SRT script but is listed once.
    EXPECT_EQ(listing.titles, (std::vector<std::string>{"a", "b", "c"}));

    const std::string& dir = folder.Path();
    // When both kinds of script are there, the LRC file comes before the subtitles.
    EXPECT_EQ(LessonScriptPath(dir, "a"), dir + "/a.lrc");
    EXPECT_EQ(LessonScriptPath(dir, "b"), dir + "/b.srt");
    EXPECT_EQ(LessonScriptPath(dir, "c"), dir + "/c.VTT");
    // With no script at all the answer falls back to the ".lrc" name, not to an empty string.
    EXPECT_EQ(LessonScriptPath(dir, "d"), dir + "/d.lrc");
    EXPECT_TRUE(IsSubtitleScript(dir + "/c.VTT"));
    EXPECT_FALSE(IsSubtitleScript(dir + "/a.lrc"));

    TempFolder subtitlesOnly;
    AddFile(subtitlesOnly, "x.vtt");
    EXPECT_TRUE(ListLessonFolder(subtitlesOnly.Path()).hasLyricEntries);
}

TEST(LessonFolder, ATextWithARecordingAndNoScriptIsALesson)
{
    TempFolder folder;
    // The names cover each combination: text with recording, text with recording and script, text
    // with script alone, text alone, script alone and recording alone. The last two
    // texts-or-recordings without a partner, "notes" and "music", must not be listed.
    for (const char* name : {"Chapter 1.txt", "Chapter 1.MP3", "Chapter 2.TXT", "Chapter 2.wav",
                             "Timed.txt", "Timed.mp3", "Timed.lrc", "Subtitled.txt",
                             "Subtitled.srt", "notes.txt", "b.lrc", "music.ogg"})
        AddFile(folder, name);
    // A directory named like a text does not pair with the recording "dir.mp3", so "dir" is no
    // lesson.
    AddFolder(folder, "dir.txt");
    AddFile(folder, "dir.mp3");
    const LessonFolderListing listing = ListLessonFolder(folder.Path());
    // "b" stands before "Chapter 1" because sorting ignores letter case; plain byte order would
    // put the capitals first.
    EXPECT_EQ(listing.titles,
              (std::vector<std::string>{"b", "Chapter 1", "Chapter 2", "Subtitled", "Timed"}));
    TempFolder textOnly;
    AddFile(textOnly, "Talk.txt");
    AddFile(textOnly, "Talk.opus");
    const LessonFolderListing onlyTexts = ListLessonFolder(textOnly.Path());
    // A text paired with a recording sets the flag by itself, without any script in the folder.
    EXPECT_TRUE(onlyTexts.hasLyricEntries);
    EXPECT_EQ(onlyTexts.titles, std::vector<std::string>{"Talk"});

    const std::string& dir = folder.Path();
    EXPECT_EQ(LessonTextPath(dir, "Chapter 2"), dir + "/Chapter 2.TXT");
    // Unlike the script and recording lookups, which fall back to a default name, this one gives
    // an empty string when there is no text file.
    EXPECT_EQ(LessonTextPath(dir, "b"), "");
    EXPECT_EQ(LessonTextPath(dir, "dir"), "");
}

TEST(LessonFolder, ATextsScriptInTheDataFolderIsTheLessonsScriptWhenNoneIsBesideIt)
{
    TempFolder data;
    TempFolder folder;
    const char* before = std::getenv("XDG_DATA_HOME");
    // The value is copied before setenv, which may invalidate the text that getenv pointed to.
    // Afterwards the pointer serves only to tell whether the variable was set.
    const std::string kept = before ? before : "";
    // Pointing the data folder at a temporary one keeps the test away from the user's own files.
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    AddFile(folder, "Talk.txt");
    AddFile(folder, "Talk.mp3");
    const std::string& dir = folder.Path();
    // Nothing is timed yet, so the default name beside the recording is returned.
    EXPECT_EQ(LessonScriptPath(dir, "Talk"), dir + "/Talk.lrc");

    const std::string timed = TimedScriptPath(dir, "Talk");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the path begins with this prefix.
    EXPECT_EQ(timed.rfind(data.Path() + "/vocarell/scripts/", 0), 0u) << timed;
    // The same title in another folder must get another path, or two lessons would share one
    // script.
    EXPECT_NE(timed, TimedScriptPath(dir + "2", "Talk"));
    // The parent folders have to exist before the script can be written there.
    fs::create_directories(fs::path(timed).parent_path());
    WriteBytes(timed, "[00:01.00]Hello.\n");
    EXPECT_EQ(LessonScriptPath(dir, "Talk"), timed);
    // One beside the recording comes first.
    AddFile(folder, "Talk.lrc");
    EXPECT_EQ(LessonScriptPath(dir, "Talk"), dir + "/Talk.lrc");
    // The checks above do not end the test when they fail, so this restoring step is still
    // reached. A variable that was not set is removed instead of being set to an empty string,
    // which keeps the two states distinct for later tests.
    if (before)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(LessonFolder, RecordingIsTheFirstFormatFound)
{
    TempFolder folder;
    // The files are not created in order of preference, and some extensions are in capitals, so
    // the results below depend on the ranking of formats: m4a before ogg and wav, opus before
    // flac, mp3 before aac.
    for (const char* name : {"a.wav", "a.OGG", "a.m4a", "b.Flac", "b.opus", "c.mp3", "c.aac"})
        AddFile(folder, name);
    const std::string& dir = folder.Path();
    EXPECT_EQ(LessonRecordingPath(dir, "a"), dir + "/a.m4a");
    EXPECT_EQ(LessonRecordingPath(dir, "b"), dir + "/b.opus");
    EXPECT_EQ(LessonRecordingPath(dir, "c"), dir + "/c.mp3");
    // Without a recording the answer is the ".mp3" name, whether or not such a file exists.
    EXPECT_EQ(LessonRecordingPath(dir, "none"), dir + "/none.mp3");
}

TEST(UserSettings, ReportedValuesUseTheSettingTextForms)
{
    // The values are matched by position alone, so moving one would shift the meaning of all that
    // follow.
    const CUserSettings s = CUserSettings::FromReport(
        {"5", "False", "2500", "0", "false", "1", "150", "24", "18", "9", "0", "false"});
    EXPECT_EQ(s.repeatCound, 5);
    EXPECT_TRUE(s.autoNext); // only the exact "false" is false
    EXPECT_EQ(s.span, 2500);
    // The reported text is "0", which is not the word "false" and therefore counts as true.
    EXPECT_TRUE(s.autoPlay);
    EXPECT_FALSE(s.comparison);
    EXPECT_EQ(s.bgColor, 1);
    EXPECT_EQ(s.volume, 150);
    EXPECT_EQ(s.contentFont, 24);
    EXPECT_EQ(s.annotationFont, 18);
    EXPECT_EQ(s.helpCode, 9);
    EXPECT_EQ(s.isAutoShowHelp, 0);
    EXPECT_FALSE(s.isAllMate);
    // Twelve values were reported, which ends before the position of the takes limit, so it keeps
    // its default.
    EXPECT_EQ(s.takesLimitMb, CUserSettings::kDefaultTakesLimitMb);
}

TEST(UserSettings, TheTakesLimitIsReadAsWholeMegabytesFromOneOn)
{
    const auto read = [](const std::string& text)
    {
        // Fourteen empty values fill positions 0 to 13, which puts the text under test at position
        // 14.
        std::vector<std::string> values(14, "");
        values.push_back(text);
        return CUserSettings::FromReport(values).takesLimitMb;
    };
    EXPECT_EQ(read("200"), 200);
    EXPECT_EQ(read("1"), 1);
    // Zero, a negative number, a word, an empty text and a number that is too large each give the
    // default instead of being cut to the nearest allowed value.
    for (const char* bad : {"0", "-5", "abc", "", "99999999"})
        EXPECT_EQ(read(bad), CUserSettings::kDefaultTakesLimitMb) << bad;
}

TEST(UserSettings, TheSpeechVoiceIsReadAndWrittenAfterTheTakesLimit)
{
    // Fifteen empty values end just before the voice, so the first check reads a report that is
    // too short and the next one has the voice at position 15.
    std::vector<std::string> values(15, "");
    EXPECT_EQ(CUserSettings::FromReport(values).speechVoice, "");
    values.push_back("en-us+f3");
    CUserSettings settings = CUserSettings::FromReport(values);
    EXPECT_EQ(settings.speechVoice, "en-us+f3");
    settings.speechVoice = "odd?voice";
    const std::string joined = settings.SettingsString("A/B");
    // The empty limit became the default, written as 500, which marks the place where the voice
    // must follow. The voice is escaped because a bare "?" would split it into two fields, and the
    // last "?" comes before the empty dictionary folder.
    EXPECT_EQ(joined.substr(joined.rfind("?500?")), "?500?" + EscapeField("odd?voice") + "?");
}

TEST(UserSettings, TheDictionaryFolderIsReadAndWrittenAfterTheSpeechVoice)
{
    // The dictionary folder follows the voice, at position 16.
    std::vector<std::string> values(16, "");
    EXPECT_EQ(CUserSettings::FromReport(values).dictionaryFolder, "");
    values.push_back("/home/a/词典");
    CUserSettings settings = CUserSettings::FromReport(values);
    EXPECT_EQ(settings.dictionaryFolder, "/home/a/词典");
    settings.speechVoice = "en";
    settings.dictionaryFolder = "/odd?folder";
    const std::string joined = settings.SettingsString("A/B");
    // No "?" ends the string, because the dictionary folder is the last field.
    EXPECT_EQ(joined.substr(joined.rfind("?500?")), "?500?en?" + EscapeField("/odd?folder"));
}

TEST(UserSettings, SettingsAndFolderStringsKeepValuesInPlace)
{
    CUserSettings s;
    s.volume = 80;
    s.passSpeeds = "0.75,1?";
    s.pauseFactorTenths = 15;
    s.takesLimitMb = 200;
    s.speechVoice = "de";
    s.dictionaryFolder = "/dictionaries?";
    // The course, the speeds and the dictionary folder each contain the separator, so the count of
    // fields below holds only if all three are escaped.
    const std::string joined = s.SettingsString("Course?2/Why? 100%");
    const auto parts = SplitText(joined, '?');
    ASSERT_EQ(parts.size(), 18u);
    EXPECT_EQ(joined.substr(0, 22), "3?true?0?true?false?0?");
    EXPECT_EQ(UnescapeField(parts[6]), "Course?2/Why? 100%");
    // Volume is reported at position 6 but written at position 7, because the course is inserted
    // before it. The fields after it are shifted in the same way.
    EXPECT_EQ(parts[7], "80");
    EXPECT_EQ(parts[12], "true");
    EXPECT_EQ(UnescapeField(parts[13]), "0.75,1?");
    // The factor is held in tenths and written as a decimal, so 15 becomes "1.5".
    EXPECT_EQ(parts[14], "1.5");
    EXPECT_EQ(parts[15], "200");
    EXPECT_EQ(parts[16], "de");
    EXPECT_EQ(UnescapeField(parts[17]), "/dictionaries?");

    EXPECT_EQ(FolderString({}), "");
    const auto folders = SplitText(FolderString({"/a?b", "/c"}), '?');
    // Every folder is followed by a separator, so splitting leaves an empty last part, while an
    // empty list gives no text at all.
    EXPECT_EQ(folders, (std::vector<std::string>{"/a%3Fb", "/c", ""}));
}

TEST(SetAsideFile, MovesTheFileToAFreeNameAndNeverReplacesOne)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/Config.dt";
    WriteBytes(path, "first");
    const SetAsideResult first = SetAsideFile(path);
    ASSERT_TRUE(first.ok) << first.error;
    // The first free name is the path with ".broken" added; when that is taken, the number starts
    // at 2.
    EXPECT_EQ(first.newPath, path + ".broken");
    EXPECT_FALSE(fs::exists(path));

    WriteBytes(path, "second");
    const SetAsideResult second = SetAsideFile(path);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.newPath, path + ".broken-2");
    // The file set aside earlier must keep its content when the same path is set aside again.
    EXPECT_EQ(ReadBytes(path + ".broken"), "first");

    // The second call moved the file away, so there is nothing left to move, and the result must
    // carry a reason.
    const SetAsideResult missing = SetAsideFile(path);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
}

TEST(WriteNewFile, WritesAWholeNewFileButNeverOverOneAndTellsAFolderThatRefuses)
{
    TempFolder folder;
    const std::string path = folder.Path("Talk.lrc");
    const NewFileResult written = WriteNewFile(path, "[00:01.00]Hello.\n");
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(ReadBytes(path), "[00:01.00]Hello.\n");

    const NewFileResult again = WriteNewFile(path, "[00:02.00]Other.\n");
    // An existing file is reported by its own flag, so a caller can tell it from other failures,
    // and the first content stays.
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.exists);
    EXPECT_EQ(ReadBytes(path), "[00:01.00]Hello.\n");

    fs::create_directories(folder.Path("locked"));
    // Without the write right the folder can be entered and read, but no file can be created in
    // it.
    fs::permissions(folder.Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    const NewFileResult refused = WriteNewFile(folder.Path("locked/Talk.lrc"), "x");
    // The rights come back before the results are checked, so the folder does not stay locked
    // whatever the outcome.
    fs::permissions(folder.Path("locked"), fs::perms::owner_all);
    // Root is not held back by permission bits, so the refusal can be expected only for other
    // users.
    if (geteuid() != 0)
    {
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.folderRefused);
        EXPECT_FALSE(refused.error.empty());
    }
    // Nothing but the one file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
}
