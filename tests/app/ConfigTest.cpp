// The configuration file: the settings and folders the program starts with, what it writes
// at close, and what it does with a file it cannot use.
#include "CConfigFile.h"
#include "CFileView.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CStatusBarEX.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "CWMPPlayer4.h"
#include "FrameFixture.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <wx/slider.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The window takes this title from the lesson's content, not its file name: copies saved as "One"
// or "What? ^1%" still show it. Waiting for it proves that a lesson has opened, but not which one;
// for that the tests look at the tree or the lesson key.
const char* const kSampleTitle = "Sally's First Train Ride";

// VOCARELL_APP_DIR must be set before this is called, since a std::string cannot be built from a
// null pointer. The result ends in a slash, so callers append a name directly.
std::string AppDir()
{
    return std::string(std::getenv("VOCARELL_APP_DIR")) + "/";
}

std::string ConfigPath()
{
    return AppDir() + "Config.dt";
}

/// A configuration document with these settings attributes, lesson key and folders.
std::string ConfigText(const std::string& attributes, const std::string& lessonKey,
                       const std::vector<std::string>& folders)
{
    // The arguments go into the XML as they stand, with no escaping, so a caller must pass
    // attributes already quoted and text free of markup characters. The lesson key is the text of
    // UserSet, not an attribute.
    std::string text = "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Config>\r\n<UserSet " +
                       attributes + ">" + lessonKey + "</UserSet>\r\n<FolderPaths>\r\n";
    for (const std::string& folder : folders)
        text += "<FolderPath>" + folder + "</FolderPath>\r\n";
    return text + "</FolderPaths>\r\n</Config>";
}

// Reads in binary so that the bytes compare exactly with what a test wrote. A file that is missing
// gives an empty string, the same as an empty file.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Copies the bundled sample lesson into `folder`, under `title`.
void CopySampleLesson(const std::string& folder, const std::string& title)
{
    // The folder may exist already, but copy_file throws when the target file does, so a title can
    // be copied into a folder only once.
    fs::create_directories(folder);
    const SampleLesson sample = ReadSampleLesson();
    fs::copy_file(sample.lrcPath, folder + "/" + title + ".lrc");
    fs::copy_file(sample.mp3Path, folder + "/" + title + ".mp3");
}

// Drives the whole program through start, close and start again around one Config.dt in the
// application folder. A test usually prepares that file first, calls Start, checks that the
// settings reached the engine, player, page and panes, then calls CloseAndRead to see what was
// stored.
class ConfigTest : public FrameFixture
{
protected:
    /// Opens the frame and waits until the page has reported the configuration.
    CMainFrame* Start()
    {
        // Messages of an earlier start are dropped, so ShownMessages tells only what this start
        // said.
        ClearMessages();
        CMainFrame* frame = OpenFrame();
        EXPECT_TRUE(PumpUntil([&] { return frame->View()->Bridge().IsPageLoaded(); }));
        // Callers check messages, folders and the page right after Start without waiting
        // themselves, so the work that follows the page's loading gets time to finish here.
        PumpFor(300);
        return frame;
    }

    /// Closes the frame and returns the text it stored.
    std::string CloseAndRead()
    {
        // The settings are written as the frame closes, so the file is read only afterwards.
        // Pointers and references taken from the closed frame must be fetched again after the next
        // Start.
        CloseFrame();
        const TextReadResult stored = ReadTextRecordFile(ConfigPath());
        EXPECT_TRUE(stored.ok) << stored.error;
        return stored.text;
    }

    CViewTree* Tree() { return m_frame->LibraryPane()->Tree(); }

    // Walks the children of the tree's root, so it gives the folders in the tree's order and by
    // the names shown there, not their full paths.
    std::vector<std::string> Folders()
    {
        std::vector<std::string> texts;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = Tree()->GetFirstChild(Tree()->GetRootItem(), cookie); item.IsOk();
             item = Tree()->GetNextChild(Tree()->GetRootItem(), cookie))
            texts.push_back(Tree()->GetItemText(item).utf8_string());
        return texts;
    }

    // The property is pasted into a script the page evaluates: "style.fontSize" becomes
    // String(document.body.style.fontSize). String() makes the answer text whatever type the
    // property has.
    std::string PageBody(const std::string& property)
    {
        return m_frame->View()->CallScript("String(document.body." + property + ")", "", "eval");
    }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};
} // namespace

TEST_F(ConfigTest, TheFirstStartOpensTheSampleAndTheNextStartComesBackToIt)
{
    // No configuration is written here: the sample folder beside the program is all that this
    // start has to go by.
    CopySampleLesson(AppDir() + "示例", kSampleTitle);
    CMainFrame* frame = Start();
    CVocarellView& view = *frame->View();
    ASSERT_TRUE(PumpUntil([&] { return frame->GetTitle() == kSampleTitle; }));
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(Folders(), std::vector<std::string>{"示例"});
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetFocusedItem()).utf8_string(), kSampleTitle);

    // The defaults, everywhere they are kept.
    CClickToReadEngine& engine = view.Engine();
    EXPECT_EQ(engine.RepeatCount(), 3);
    EXPECT_EQ(engine.Span(), 0);
    EXPECT_TRUE(engine.AutoNext());
    EXPECT_TRUE(engine.AutoPlay());
    EXPECT_FALSE(frame->Settings().Values().comparison);
    EXPECT_TRUE(frame->Settings().Values().isAllMate);
    EXPECT_EQ(frame->StatusBarEX()->VolumeSlider()->GetValue(), 100);
    EXPECT_EQ(dynamic_cast<CWMPPlayer4&>(view.Player()).Volume(), 100);
    EXPECT_EQ(frame->NotesPane()->NotesFontHeight(), 20);
    EXPECT_EQ(PageBody("style.fontSize"), "20px");
    EXPECT_EQ(PageBody("bgColor"), "WHITE");
    EXPECT_EQ(frame->NotesPane()->TranslationEditor()->GetBackgroundColour(),
              wxColour(255, 255, 255));
    // The first tip was shown over the lesson; the next start shows the second.
    EXPECT_EQ(frame->Settings().Values().helpCode, 2);
    EXPECT_EQ(frame->Settings().Values().isAutoShowHelp, 1);
    ASSERT_NE(engine.CurrentSentence(), nullptr);
    EXPECT_EQ(engine.CurrentSentence()->m_number, 1);
    // A position past 0.2 seconds shows that AutoPlay really started the recording, not just that
    // the setting is on.
    EXPECT_TRUE(PumpUntil([&] { return view.Player().CurrentPosition() > 0.2; }));

    // Settings changed during the run are written at close and come back.
    frame->Settings().Change(
        [](CUserSettings& s)
        {
            s.repeatCound = 5;
            s.volume = 40;
            s.annotationFont = 26;
        });
    // Every part that keeps a setting follows it.
    EXPECT_EQ(engine.RepeatCount(), 5);
    EXPECT_EQ(frame->StatusBarEX()->VolumeSlider()->GetValue(), 40);
    EXPECT_EQ(dynamic_cast<CWMPPlayer4&>(view.Player()).Volume(), 40);
    EXPECT_EQ(frame->NotesPane()->NotesFontHeight(), 26);
    const std::string stored = CloseAndRead();
    EXPECT_TRUE(Contains(stored, "RepeatCound=\"5\"")) << stored;
    EXPECT_TRUE(Contains(stored, "Volume=\"40\""));
    // The key is the folder's name, a slash and the lesson's file title. The folder list holds the
    // full path, so the two are stored in different forms.
    EXPECT_TRUE(Contains(stored, ">示例/Sally's First Train Ride</UserSet>"));
    EXPECT_TRUE(Contains(stored, "<FolderPath>" + AppDir() + "示例</FolderPath>"));

    CMainFrame* again = Start();
    ASSERT_TRUE(PumpUntil([&] { return again->GetTitle() == kSampleTitle; }));
    EXPECT_EQ(again->View()->Engine().RepeatCount(), 5);
    EXPECT_EQ(again->StatusBarEX()->VolumeSlider()->GetValue(), 40);
    EXPECT_EQ(again->NotesPane()->NotesFontHeight(), 26);
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(ConfigTest, SettingsAreReadInTheirTextFormsAndWrittenAsTheyStandAtClose)
{
    const std::string course = MakeTempDir("vocarell-config") + "/Course";
    CopySampleLesson(course, "One");
    // No IsAllMate; AutoNext "False" and AutoPlay "0" are true; a key without "/".
    WriteTextRecordFile(
        ConfigPath(),
        ConfigText("RepeatCound=\" 7 times\" AutoNext=\"False\" Span=\"2500\" BgColor=\"1\" "
                   "Volume=\"150\" ContentFont=\"18\" AnnotationFont=\"24\" AutoPlay=\"0\" "
                   "Comparison=\"true\" HelpCode=\"3\" IsAutoShowHelp=\"0\"",
                   "Course", {course}));
    CMainFrame* frame = Start();
    CVocarellView& view = *frame->View();
    EXPECT_TRUE(ShownMessages().empty());

    CClickToReadEngine& engine = view.Engine();
    // " 7 times" reads as 7: the leading space is skipped and the text after the digits is
    // ignored.
    EXPECT_EQ(engine.RepeatCount(), 7);
    EXPECT_EQ(engine.Span(), 2500);
    EXPECT_TRUE(engine.AutoNext());
    EXPECT_TRUE(engine.AutoPlay());
    EXPECT_TRUE(frame->Settings().Values().comparison);
    EXPECT_TRUE(frame->Settings().Values().isAllMate);
    // The 150 from the file is treated in two ways: the slider stops at 100, while the player
    // keeps the number as read.
    EXPECT_EQ(frame->StatusBarEX()->VolumeSlider()->GetValue(), 100);
    EXPECT_EQ(dynamic_cast<CWMPPlayer4&>(view.Player()).Volume(), 150);
    EXPECT_EQ(frame->NotesPane()->NotesFontHeight(), 24);
    EXPECT_EQ(PageBody("style.fontSize"), "18px");
    EXPECT_EQ(PageBody("bgColor"), "LIGHTGREY");
    // BgColor 1 greys the page and the panes alike, so the three editors and the lesson tree must
    // all follow it.
    for (wxWindow* grey : {static_cast<wxWindow*>(frame->NotesPane()->TranslationEditor()),
                           static_cast<wxWindow*>(frame->NotesPane()->AnnotationEditor()),
                           static_cast<wxWindow*>(frame->NotesPane()->NewWordsEditor()),
                           static_cast<wxWindow*>(Tree())})
        EXPECT_EQ(grey->GetBackgroundColour(), wxColour(210, 210, 210));
    EXPECT_EQ(frame->Settings().Values().helpCode, 3);
    EXPECT_EQ(frame->Settings().Values().isAutoShowHelp, 0);
    // The key names no lesson: the folder is listed, nothing is opened.
    EXPECT_EQ(Folders(), std::vector<std::string>{"Course"});
    EXPECT_EQ(frame->GetTitle(), "无标题 - Vocarell");

    // No recording was loaded in this run: the key is stored empty; the slider's volume
    // and the whole-word setting are written.
    const std::string stored = CloseAndRead();
    // The slider's value is the one stored, so the 150 read at the start becomes 100 after a
    // single run.
    EXPECT_TRUE(Contains(stored, "Volume=\"100\"")) << stored;
    EXPECT_TRUE(Contains(stored, "IsAllMate=\"true\""));
    EXPECT_TRUE(Contains(stored, "AutoNext=\"true\""));
    EXPECT_TRUE(Contains(stored, "Span=\"2500\""));
    EXPECT_TRUE(Contains(stored, "RepeatCound=\"7\""));
    // The "/>" right after IsAllMate shows two things: the empty key leaves the element without
    // text, and PassSpeeds, PauseFactor and TakesLimit are not added when they were neither in the
    // file nor changed.
    EXPECT_TRUE(Contains(stored, "IsAutoShowHelp=\"0\" IsAllMate=\"true\"/>")) << stored;
    EXPECT_FALSE(Contains(stored, "Course</UserSet>"));
}

TEST_F(ConfigTest, RemovedFoldersAreGoneAndWithNoneLeftTheNextStartAsksForOne)
{
    const std::string root = MakeTempDir("vocarell-folders");
    const std::string kept = root + "/Kept ?^%";
    const std::string removed = root + "/Removed";
    CopySampleLesson(kept, "What? ^1%");
    CopySampleLesson(removed, "Two");
    WriteTextRecordFile(ConfigPath(), ConfigText("", "", {removed, kept}));

    // The lesson whose folder and title hold "?", "^" and "%" is opened, remembered and
    // reopened at the next start.
    CMainFrame* frame = Start();
    // The file lists Removed before Kept, yet Kept comes first here: the tree's order does not
    // follow the file's.
    EXPECT_EQ(Folders(), (std::vector<std::string>{"Kept ?^%", "Removed"}));
    wxTreeItemIdValue cookie;
    const wxTreeItemId keptItem = Tree()->GetFirstChild(Tree()->GetRootItem(), cookie);
    // Both folder items are fetched before the cookie is used again for the lesson under Kept, as
    // that call overwrites the place reached among the folders.
    const wxTreeItemId removedItem = Tree()->GetNextChild(Tree()->GetRootItem(), cookie);
    // Selecting a lesson in the tree opens it, which sets the key checked next.
    Tree()->SelectItem(Tree()->GetFirstChild(keptItem, cookie));
    EXPECT_EQ(frame->View()->Engine().LessonKey(), "Kept ?^%/What? ^1%");
    // The remove command acts on the selected item. Selecting a folder leaves the open lesson as
    // it was, so Kept's key is still the one stored at close.
    Tree()->SelectItem(removedItem);
    // Removing asks for confirmation, so the answer is yes for this command only and goes back to
    // OK for later messages.
    SetMessageAnswer(wxYES);
    frame->Commands().Execute(ID_REMOVE);
    SetMessageAnswer(wxOK);
    std::string stored = CloseAndRead();
    EXPECT_FALSE(Contains(stored, removed)) << stored;
    EXPECT_TRUE(Contains(stored, "<FolderPath>" + kept + "</FolderPath>"));

    frame = Start();
    ASSERT_TRUE(PumpUntil([&] { return frame->GetTitle() == kSampleTitle; }));
    // The window title would be the same for either lesson, so the focused tree item is what
    // proves that the remembered one was reopened.
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetFocusedItem()).utf8_string(), "What? ^1%");
    EXPECT_EQ(Folders(), std::vector<std::string>{"Kept ?^%"});
    // One folder was still listed, so this start had no reason to ask. The count runs on through
    // the test, which is why the last start is expected to bring it to exactly one.
    EXPECT_EQ(m_folderPrompts, 0);

    Tree()->SelectItem(Tree()->GetFirstChild(Tree()->GetRootItem(), cookie));
    SetMessageAnswer(wxYES);
    frame->Commands().Execute(ID_REMOVE);
    SetMessageAnswer(wxOK);
    stored = CloseAndRead();
    EXPECT_FALSE(Contains(stored, "<FolderPath>")) << stored;

    Start();
    EXPECT_EQ(m_folderPrompts, 1);
    EXPECT_TRUE(Folders().empty());
}

TEST_F(ConfigTest, AFileThatCannotBeUsedIsKeptAsideAndTheDefaultsAreUsed)
{
    // The name picks the setup, not the bytes: the case called "a folder" gets a directory, while
    // "empty", which has no bytes either, gets a file of zero length. The name is compared as text
    // in two places below, so a rename must reach both.
    struct Case
    {
        const char* name;
        std::string bytes; // empty: a folder stands where the file should be
    };
    // The "cut short" bytes are given with their length, 6, because the last one is zero and a
    // plain C string would end before it.
    std::vector<Case> cases = {
        {"not a record", "\x05hello, this is no record at all"},
        {"cut short", std::string("\xFF\xFE\xFF\x40\x41\x00", 6)},
        {"empty", std::string()},
        {"a folder", std::string()},
    };
    // These are well-formed records whose XML is of no use: an unclosed document, a different
    // root, one without UserSet and one without FolderPaths. They get past the record reader, so
    // it is the document that is refused.
    for (const char* text : {"<Config><UserSet RepeatCound=\"5\">", "<Settings/>",
                             "<Config><FolderPaths/></Config>", "<Config><UserSet/></Config>"})
    {
        std::string record;
        EncodeTextRecord(text, record);
        // Only the pointer is kept as the case's name, which works because the text is a string
        // literal and outlives the loop.
        cases.push_back({text, record});
    }

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; a ".broken" file left by the one before could
        // otherwise pass for this one's. The earlier frame is closed by then, at the end of its
        // round.
        fs::remove_all(AppDir());
        fs::create_directories(AppDir());
        if (std::string(c.name) == "a folder")
            fs::create_directories(ConfigPath());
        else
            std::ofstream(ConfigPath(), std::ios::binary) << c.bytes;

        CMainFrame* frame = Start();
        // Told once; the defaults are in use (the sample folder is missing here, which is
        // told as well).
        std::vector<std::string> told;
        // Only messages that name the configuration file count, since the missing sample folder
        // brings a message of its own.
        for (const ShownMessage& message : ShownMessages())
            if (Contains(message.text, "Config.dt"))
                told.push_back(message.text);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(Contains(told[0], "Config.dt.broken")) << told[0];
        EXPECT_EQ(frame->View()->Engine().RepeatCount(), 3);
        EXPECT_EQ(frame->StatusBarEX()->VolumeSlider()->GetValue(), 100);
        // What stood in the way is moved aside whole: a directory stays a directory, and a file
        // keeps its bytes exactly.
        if (std::string(c.name) == "a folder")
            EXPECT_TRUE(fs::is_directory(ConfigPath() + ".broken"));
        else
            EXPECT_EQ(FileBytes(ConfigPath() + ".broken"), c.bytes);

        // The program goes on, and the next close writes a good file beside the kept one.
        const std::string stored = CloseAndRead();
        EXPECT_TRUE(Contains(stored, "RepeatCound=\"3\""));
        // For the "empty" case this is the check that a file was kept at all, because FileBytes
        // gives an empty string for a missing one too.
        EXPECT_TRUE(fs::exists(ConfigPath() + ".broken"));
    }
}

TEST_F(ConfigTest, OutlandishValuesInAHandEditedFileDoNoHarm)
{
    const std::string course = MakeTempDir("vocarell-odd") + "/Course";
    CopySampleLesson(course, "One");
    // The values cover zero, negatives and the far ends: 99999999999 is too large for a 32-bit
    // int, and 2147483647 is the largest one, so adding one to it would overflow.
    for (const char* attributes :
         {"RepeatCound=\"0\" Span=\"-3000\" ContentFont=\"0\" AnnotationFont=\"0\" Volume=\"-20\"",
          "RepeatCound=\"-4\" Span=\"99999999999\" ContentFont=\"-12\" AnnotationFont=\"-7\"",
          "RepeatCound=\"2147483647\" ContentFont=\"100000\" AnnotationFont=\"400\" "
          "Volume=\"100000\" BgColor=\"-1\""})
    {
        SCOPED_TRACE(attributes);
        WriteTextRecordFile(ConfigPath(), ConfigText(attributes, "Course/One", {course}));
        CMainFrame* frame = Start();
        ASSERT_TRUE(PumpUntil([&] { return frame->GetTitle() == kSampleTitle; }));
        CVocarellView& view = *frame->View();
        ASSERT_NE(view.Engine().CurrentSentence(), nullptr);
        // Heights of 0, -7 and 400 are read in turn, and each must end as a height that can be
        // drawn.
        EXPECT_GT(frame->NotesPane()->NotesFontHeight(), 0);
        // The lesson plays for a while with these values, so that the repeat count, span and
        // volume are used and not merely loaded.
        PumpFor(1500);
        // The stored text is not compared; CloseAndRead itself checks that the file can still be
        // read as a record.
        CloseAndRead();
    }
}

TEST_F(ConfigTest, TheConfigFileWritesReadsAndKeepsAsideTheFileOnDisk)
{
    CMainFrame* frame = Start();
    CConfigFile& config = frame->View()->Config();
    EXPECT_EQ(CConfigFile::Path(), ConfigPath());
    const std::string course = MakeTempDir("vocarell-config-file") + "/Course";

    // The caller passes the key and the folders, while the settings come from the running program,
    // hence the default RepeatCound of 3 in the text.
    ASSERT_TRUE(config.Save("Course/One", {course}));
    const TextReadResult written = ReadTextRecordFile(ConfigPath());
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_TRUE(Contains(written.text, ">Course/One</UserSet>")) << written.text;
    EXPECT_TRUE(Contains(written.text, "<FolderPath>" + course + "</FolderPath>"));
    EXPECT_TRUE(Contains(written.text, "RepeatCound=\"3\""));

    // What the file holds becomes the program's settings.
    WriteTextRecordFile(ConfigPath(), ConfigText("RepeatCound=\"7\" Span=\"2500\"", "", {}));
    config.Load();
    // The repeat count is waited for; the span comes from the same load, so it is checked at once.
    EXPECT_TRUE(PumpUntil([&] { return frame->View()->Engine().RepeatCount() == 7; }));
    EXPECT_EQ(frame->View()->Engine().Span(), 2500);

    // A file that cannot be used is kept aside, once told, and the next save writes anew.
    const std::string broken = "\x05no record";
    std::ofstream(ConfigPath(), std::ios::binary | std::ios::trunc) << broken;
    ClearMessages();
    // The messages are looked at with no events pumped in between, so Load must have told of the
    // file before it returns.
    config.Load();
    std::vector<std::string> told;
    for (const ShownMessage& message : ShownMessages())
        if (Contains(message.text, "Config.dt"))
            told.push_back(message.text);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Contains(told[0], "Config.dt.broken")) << told[0];
    EXPECT_EQ(FileBytes(ConfigPath() + ".broken"), broken);
    // The file was moved and not copied, which leaves its path free for the next save.
    EXPECT_FALSE(fs::exists(ConfigPath()));
    ASSERT_TRUE(config.Save("", {}));
    EXPECT_TRUE(ReadTextRecordFile(ConfigPath()).ok);
}

TEST_F(ConfigTest, PassSpeedsAndThePauseFactorComeFromTheFileAndGoBackAsTheyWere)
{
    const std::string course = MakeTempDir("vocarell-config") + "/Course";
    CopySampleLesson(course, "One");
    // As a learner may have typed them, full-width comma and all.
    WriteTextRecordFile(ConfigPath(), ConfigText("RepeatCound=\"2\" IsAllMate=\"true\" "
                                                 "PassSpeeds=\"0.75，1.25\" PauseFactor=\"1.5\"",
                                                 "Course/One", {course}));
    CMainFrame* frame = Start();
    EXPECT_TRUE(ShownMessages().empty());
    CClickToReadEngine& engine = frame->View()->Engine();
    // The full-width comma separates the speeds just as a plain one would, giving 0.75 and then
    // 1.25.
    EXPECT_EQ(engine.PassSpeeds(), (std::vector<double>{0.75, 1.25}));
    EXPECT_EQ(engine.PauseFactor(), 1.5);
    // Untouched, they are written back as they were read.
    std::string stored = CloseAndRead();
    // The list goes back as the text that was read, full-width comma included, and is not rebuilt
    // from the parsed speeds.
    EXPECT_TRUE(
        Contains(stored, "IsAllMate=\"true\" PassSpeeds=\"0.75，1.25\" PauseFactor=\"1.5\""))
        << stored;

    frame = Start();
    frame->Settings().Change(
        [](CUserSettings& s)
        {
            s.passSpeeds = "fast";
            // The setting counts tenths, so a factor of 1.5 is held as 15. Zero is a value of its
            // own and is written as "0", not left out.
            s.pauseFactorTenths = 0;
        });
    // A list that does not read plays as none, and is kept.
    EXPECT_TRUE(frame->View()->Engine().PassSpeeds().empty());
    EXPECT_EQ(frame->View()->Engine().PauseFactor(), 0);
    stored = CloseAndRead();
    EXPECT_TRUE(Contains(stored, "PassSpeeds=\"fast\" PauseFactor=\"0\"")) << stored;

    frame = Start();
    EXPECT_TRUE(frame->View()->Engine().PassSpeeds().empty());
    // The engine has no speeds to play, but the typed text survives another close and start, so a
    // learner can still correct it.
    EXPECT_EQ(frame->Settings().Values().passSpeeds, "fast");
}

TEST_F(ConfigTest, TheTakesLimitComesFromTheFileAndIsWrittenOnlyWhenNotTheDefault)
{
    const std::string course = MakeTempDir("vocarell-config") + "/Course";
    CopySampleLesson(course, "One");
    WriteTextRecordFile(ConfigPath(),
                        ConfigText("RepeatCound=\"2\" IsAllMate=\"true\"", "Course/One", {course}));
    CMainFrame* frame = Start();
    EXPECT_EQ(frame->Settings().Values().takesLimitMb, 500);
    std::string stored = CloseAndRead();
    // At the default of 500 the attribute is left out, so a file that never had it does not gain
    // it.
    EXPECT_FALSE(Contains(stored, "TakesLimit")) << stored;

    frame = Start();
    frame->Settings().Change([](CUserSettings& s) { s.takesLimitMb = 80; });
    stored = CloseAndRead();
    EXPECT_TRUE(Contains(stored, "TakesLimit=\"80\"")) << stored;
    frame = Start();
    // The changed limit is read back from the file, as this is a new frame with settings of its
    // own.
    EXPECT_EQ(frame->Settings().Values().takesLimitMb, 80);
}
