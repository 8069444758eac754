// What the learner writes reaches the disk and stays there: stores a moment after a change,
// on leaving a lesson without a current sentence, files that cannot be used kept aside,
// typing never overwritten, folders that are away for a while.
#include "CClickToReadEngine.h"
#include "CFileView.h"
#include "CLessonKeys.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CSentenceTable.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "ProcessTable.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <wx/clipbrd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps the comparison exact to the byte. A file that cannot be opened reads as an
// empty string, the same as an empty file.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A failed read gives an empty string instead of failing the test, so polling with this in
// PumpUntil just goes on while the file does not exist yet.
std::string StoredText(const std::string& path)
{
    const TextReadResult stored = ReadTextRecordFile(path);
    return stored.ok ? stored.text : std::string();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The helpers go through m_frame at each call and keep no pointer of their own, so they stay
// usable after a test closes the frame and starts another.
class NotesSafetyTest : public FrameFixture
{
protected:
    /// Adds `folder` to the library and opens its lesson `title`.
    void Open(const std::string& folder, const std::string& title)
    {
        // A folder counts as added when the tree has an item with its last path component, so two
        // courses with one folder name would be taken for the same. The lesson is then looked for
        // under the last folder, so reopening works for the folder added most recently.
        if (!m_frame->Library().FolderMap().empty() &&
            FindItem(Tree()->GetRootItem(), fs::path(folder).filename().string()).IsOk())
        {
            Tree()->SelectItem(FindItem(LastFolder(), title));
            return;
        }
        // LastFolder finds the new folder because it is added at the end of the tree. Selecting
        // the lesson's item is what opens it.
        m_frame->Library().AddLessonFolder(folder, "", "");
        Tree()->SelectItem(FindItem(LastFolder(), title));
    }

    wxTreeItemId LastFolder() { return Tree()->GetLastChild(Tree()->GetRootItem()); }
    CViewTree* Tree() { return m_frame->LibraryPane()->Tree(); }
    COutputWnd* Notes() { return m_frame->NotesPane(); }

    /// Types into an editor as the learner does: at its caret.
    void Type(COutputList* editor, const std::string& text)
    {
        editor->SetFocus();
        editor->WriteText(wxString::FromUTF8(text));
    }
};
} // namespace

TEST_F(NotesSafetyTest, ANoteReachesTheDiskWithinSecondsAndNothingIsWrittenWithoutAChange)
{
    StartProgram();
    const std::string course =
        MakeLessonFolder(MakeTempDir("vocarell-autosave"), "Course", {"One"}, true);
    Open(course, "One");
    const std::string run = course + "/One.run";
    ASSERT_NE(m_frame->View()->Engine().CurrentSentence(), nullptr);

    // Opening and playing change nothing the learner wrote.
    PumpFor(COpenLesson::kAutosaveDelayMs + 500);
    // The wait above is half a second longer than the autosave delay, so a store set off by
    // opening or playing would have made the file by now.
    EXPECT_FALSE(fs::exists(run));

    // Taken before typing, so the limit below covers the delay and the write together. Text that
    // never arrives fails the 5000 ms wait; text that arrives late fails the 4000 ms limit.
    const auto typed = std::chrono::steady_clock::now();
    Type(Notes()->AnnotationEditor(), "乘坐 <ride>");
    // The angle brackets must be stored escaped. Left as typed, they would read as a tag and spoil
    // the record for the next start.
    ASSERT_TRUE(
        PumpUntil([&] { return Contains(StoredText(run), ">乘坐 &lt;ride&gt;</Run>"); }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - typed, std::chrono::milliseconds(4000));

    // Another change, in the translation, follows the same way; the first stays.
    Type(Notes()->TranslationEditor(), "第一句");
    ASSERT_TRUE(PumpUntil([&] { return Contains(StoredText(run), "第一句"); }, 5000));
    // The second store must carry the earlier annotation along with the new translation, not
    // replace the file with the latest change alone.
    EXPECT_TRUE(Contains(StoredText(run), "乘坐"));
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(NotesSafetyTest, EditsMadeWithoutACurrentSentenceAreKeptWhenTheLessonIsLeft)
{
    StartProgram();
    const std::string course =
        MakeLessonFolder(MakeTempDir("vocarell-untimed"), "Course", {"Next"}, true);
    // A title tag and a line without a time give no timed sentence, so the engine has no current
    // one. An annotation would have no sentence to belong to; the translation and the new words
    // belong to the whole lesson.
    WriteFile(course + "/Alpha.lrc", "[ti:Words only]\nNo time here.\n");
    Open(course, "Alpha");
    ASSERT_EQ(m_frame->View()->Engine().CurrentSentence(), nullptr);

    Type(Notes()->TranslationEditor(), "只有译文");
    Type(Notes()->NewWordsEditor(), "ticket");
    // The file is read below without pumping events or waiting, so the store has to be finished
    // when the command returns. The autosave timer cannot make this pass.
    m_frame->Commands().Execute(ID_NEXT_LESSON);
    ASSERT_EQ(m_frame->GetTitle(), "Next");
    const std::string stored = StoredText(course + "/Alpha.run");
    EXPECT_TRUE(Contains(stored, "<Translation>只有译文</Translation>")) << stored;
    EXPECT_TRUE(Contains(stored, "<NewWords>ticket</NewWords>"));
}

TEST_F(NotesSafetyTest, ARetimedLyricKeepsTheNotesOfTheTimesItNoLongerHas)
{
    StartProgram();
    CClickToReadEngine& engine = m_frame->View()->Engine();
    const std::string course =
        MakeLessonFolder(MakeTempDir("vocarell-retimed"), "Course", {"One", "Two"}, true);
    const std::string lyric = LessonLyric("One");
    Open(course, "One");
    // A sentence is named by its start time in seconds as text: [00:02.50] is "2.5". Selecting the
    // next sentence also takes the annotation typed for this one out of the editor.
    engine.SelectSentence("2.5");
    Type(Notes()->AnnotationEditor(), "note of the second line");
    engine.SelectSentence("4.5");
    Type(Notes()->AnnotationEditor(), "note of the third line");

    // The learner corrects the LRC by hand: the second line starts a quarter second later,
    // the third is taken out. The lesson is stored at each change of lesson.
    std::string retimed = lyric;
    // The time tag is 10 characters long, brackets included, so the text after it stays as it was.
    retimed.replace(retimed.find("[00:02.50]"), 10, "[00:02.75]");
    // Erases from the third line's tag up to the fourth line's tag, so the text and the line break
    // go with the time.
    retimed.erase(retimed.find("[00:04.50]"),
                  retimed.find("[00:06.50]") - retimed.find("[00:04.50]"));
    // The order matters: opening "Two" stores the notes of "One" under the old times, then the LRC
    // changes while its lesson is closed, and opening "One" again reads the new times.
    Open(course, "Two");
    WriteFile(course + "/One.lrc", retimed);
    Open(course, "One");
    engine.SelectSentence("2.75");
    Type(Notes()->AnnotationEditor(), "note of the re-timed line");
    Open(course, "Two");
    const std::string stored = StoredText(course + "/One.run");
    // No sentence starts at 2.5 any more, yet its note must be written out beside the new one at
    // 2.75. The times are compared exactly, so the old note does not move to the sentence a
    // quarter second later.
    EXPECT_TRUE(Contains(stored, "<Run Time=\"2.5\" Count=\"3\" EndAdjust=\"0\">note of the "
                                 "second line</Run>"))
        << stored;
    EXPECT_TRUE(Contains(stored, ">note of the third line</Run>"));
    EXPECT_TRUE(Contains(stored, "<Run Time=\"2.75\" Count=\"3\" EndAdjust=\"0\">note of the "
                                 "re-timed line</Run>"));

    // Put back as it was, the LRC finds its notes again.
    WriteFile(course + "/One.lrc", lyric);
    Open(course, "One");
    CSentenceTable& sentences = m_frame->View()->Sentences();
    // Asserted first because the next line dereferences the result, and a time without a sentence
    // gives null.
    ASSERT_NE(sentences.FindSentence("2.5"), nullptr);
    EXPECT_EQ(sentences.FindSentence("2.5")->m_annotation, "note of the second line");
    EXPECT_EQ(sentences.FindSentence("4.5")->m_annotation, "note of the third line");
}

TEST_F(NotesSafetyTest, CharactersXmlCannotHoldPastedIntoTheNotesCostNothingElse)
{
    // A form feed (from a page break), a vertical tab, a backspace, an escape and a
    // non-character, each pasted into a note and into the new words, with notes around it.
    int round = 0;
    for (const std::string bad : {"\f", "\v", "\b", "\x1B", "\xEF\xBF\xBF"})
    {
        SCOPED_TRACE(testing::PrintToString(bad));
        StartProgram();
        CClickToReadEngine& engine = m_frame->View()->Engine();
        // The number makes the folder name new in each round. The library outlives a restart, and
        // Open would take a second "Course" for the folder already in the tree and never add this
        // one.
        const std::string course = MakeLessonFolder(
            MakeTempDir("vocarell-pasted"), "Course" + std::to_string(++round), {"One"}, true);
        Open(course, "One");
        // Goes through the real clipboard, since pasted text can hold characters that are hard to
        // type. SetData hands the data object over to the clipboard, so it is not deleted here. A
        // failed ASSERT leaves the lambda, not the test.
        const auto paste = [](COutputList* editor, const std::string& text)
        {
            ASSERT_TRUE(wxTheClipboard->Open());
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
            wxTheClipboard->Close();
            editor->SetFocus();
            editor->SetInsertionPointEnd();
            // The paste may land after Paste() returns. Growth of the last position shows that it
            // has, so the next step does not select another sentence too early.
            const long before = editor->GetLastPosition();
            editor->Paste();
            ASSERT_TRUE(PumpUntil([&] { return editor->GetLastPosition() > before; }));
        };
        engine.SelectSentence("0.5");
        Type(Notes()->AnnotationEditor(), "before");
        engine.SelectSentence("2.5");
        paste(Notes()->AnnotationEditor(), "page" + bad + "break");
        engine.SelectSentence("4.5");
        Type(Notes()->AnnotationEditor(), "after");
        Type(Notes()->NewWordsEditor(), "ticket\n");
        paste(Notes()->NewWordsEditor(), "plat" + bad + "form");

        // Closed and started again, the program shows everything but the character.
        CloseFrame();
        StartProgram();
        // No lesson is opened by hand after the restart: the program has to come back to the last
        // one by itself, with the notes read from disk.
        ASSERT_EQ(m_frame->GetTitle(), "One");
        CSentenceTable& sentences = m_frame->View()->Sentences();
        ASSERT_EQ(sentences.Count(), 4u);
        EXPECT_EQ(sentences.FindSentence("0.5")->m_annotation, "before");
        // The character is dropped and nothing put in its place: "page", form feed, "break" comes
        // back as "pagebreak".
        EXPECT_EQ(sentences.FindSentence("2.5")->m_annotation, "pagebreak");
        EXPECT_EQ(sentences.FindSentence("4.5")->m_annotation, "after");
        EXPECT_EQ(Notes()->NewWordsText(), "ticket\nplatform");
        EXPECT_TRUE(ShownMessages().empty());
        CloseFrame();
    }
}

TEST_F(NotesSafetyTest, ADataFileThatCannotBeUsedIsKeptAsideUnchanged)
{
    StartProgram();
    struct Case
    {
        const char* name;
        std::string bytes; // empty: a folder stands where the file should be
    };
    // The lengths are given because the bytes include zeros. Built from the literal alone, the
    // "empty record" case would stop at its zero and have 3 bytes instead of 4.
    const Case cases[] = {
        {"cut short", std::string("\xFF\xFE\xFF\x40\x41\x00", 6)},
        {"empty record", std::string("\xFF\xFE\xFF\x00", 4)},
        {"not a record", std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 10)},
        {"a folder", std::string()},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // These go through EncodeTextRecord, so the record itself reads well and the trouble lies in
    // its text: cut off, not XML, another root element, or a character XML does not allow.
    for (const char* text :
         {"<Data><Translation>cut off", "not XML at all", "<Lesson><Runs/></Lesson>",
          "<Data><Runs><Run Time=\"1\">bad \x01 char</Run></Runs></Data>"})
    {
        std::string record;
        EncodeTextRecord(text, record);
        all.push_back({text, record});
    }
    const std::string root = MakeTempDir("vocarell-aside");
    int index = 0;
    for (const Case& c : all)
    {
        SCOPED_TRACE(c.name);
        // A title and folder of its own for each case, so Open adds a new folder and no case meets
        // the files of the one before.
        const std::string title = "Lesson" + std::to_string(index++);
        const std::string course = MakeLessonFolder(root, title, {title}, true);
        const std::string run = course + "/" + title + ".run";
        if (c.bytes.empty())
            fs::create_directories(run);
        else
            WriteFile(run, c.bytes);
        // Messages add up over the cases; cleared here, exactly one must come from opening this
        // lesson.
        ClearMessages();
        Open(course, title);

        ASSERT_EQ(ShownMessages().size(), 1u);
        EXPECT_TRUE(Contains(ShownMessages()[0].text, run));
        EXPECT_TRUE(Contains(ShownMessages()[0].text, run + ".broken"));
        if (c.bytes.empty())
            EXPECT_TRUE(fs::is_directory(run + ".broken"));
        else
            EXPECT_EQ(FileBytes(run + ".broken"), c.bytes);
        // The sentences come from the LRC, so the lesson still opens with all four while its notes
        // start empty.
        EXPECT_EQ(m_frame->View()->Sentences().Count(), 4u);
        EXPECT_EQ(Notes()->TranslationText(), "");

        // The lesson goes on as a fresh one; the kept file is never written over.
        Type(Notes()->AnnotationEditor(), "新的注释");
        // Stores at once instead of waiting for autosave: first the editor's text goes to the
        // current sentence, then the lesson's data goes to disk.
        m_frame->View()->Engine().StoreAnnotation();
        m_frame->SaveLessonData();
        EXPECT_TRUE(Contains(StoredText(run), "新的注释"));
        if (!c.bytes.empty())
        {
            EXPECT_EQ(FileBytes(run + ".broken"), c.bytes);
        }
    }
}

TEST_F(NotesSafetyTest, TypingInTheTranslationIsNeverOverwrittenWhileSentencesAdvance)
{
    StartProgram();
    const std::string course =
        MakeLessonFolder(MakeTempDir("vocarell-typing"), "Course", {"One"}, true);
    // Written before the lesson is opened, so the translation is loaded from disk with a line for
    // each of the four sentences.
    WriteTextRecordFile(course + "/One.run",
                        "<Data><Translation>first\r\nsecond\r\nthird\r\nfourth</Translation>"
                        "<Runs/><NewWords/></Data>");
    Open(course, "One");
    COutputList* translation = Notes()->TranslationEditor();
    CClickToReadEngine& engine = m_frame->View()->Engine();
    ASSERT_EQ(engine.CurrentSentence()->m_number, 1);

    // The learner puts the caret in line 3 and types while the sentences go on.
    translation->SetFocus();
    // Two characters into "third", between "th" and "ird". A caret inside a word shows up any
    // shift in the final text.
    const long caret = translation->GetValue().Find("third") + 2;
    translation->SetInsertionPoint(caret);
    for (int step = 0; step < 3; ++step)
    {
        engine.NextSentence();
        PumpFor(50);
        long from = 0;
        long to = 0;
        // An empty selection matters as much as the caret: were the marked line left selected, the
        // next WriteText would replace it.
        translation->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << "step " << step;
        // Each earlier pass typed one "x", so the caret has moved by `step` and by nothing else.
        EXPECT_EQ(translation->GetInsertionPoint(), caret + step) << "step " << step;
        translation->WriteText("x");
    }
    EXPECT_EQ(translation->GetValue().utf8_string(),
              "1.first\r\n2.second\r\n3.thxxxird\r\n4.fourth\r\n");
    EXPECT_EQ(engine.CurrentSentence()->m_number, 4);
    // The current sentence's line is still marked.
    EXPECT_TRUE(translation->IsBoldAt(Notes()->BoldStart()));
}

TEST_F(NotesSafetyTest, AFolderThatIsAwayStaysInTheLibraryAndComesBack)
{
    const std::string course =
        MakeLessonFolder(MakeTempDir("vocarell-away"), "Course", {"One", "Two"}, false);
    StartProgram();
    m_frame->Library().AddLessonFolder(course, "", "");
    CloseFrame();

    // The drive is unmounted: the folder is told about, shown as unavailable and kept.
    const std::string away = course + ".away";
    fs::rename(course, away);
    CMainFrame* frame = OpenFrame();
    ASSERT_TRUE(PumpUntil([&] { return frame->View()->Bridge().IsPageLoaded(); }));
    PumpFor(300);
    const wxTreeItemId folder = FindItem(Tree()->GetRootItem(), "Course（找不到文件夹）");
    ASSERT_TRUE(folder.IsOk());
    EXPECT_TRUE(frame->Library().IsUnavailable(folder));
    EXPECT_EQ(Tree()->GetChildrenCount(folder), 0u);

    // Back before the next start: selecting the folder lists its lessons again.
    fs::rename(away, course);
    Tree()->SelectItem(folder);
    EXPECT_FALSE(frame->Library().IsUnavailable(folder));
    EXPECT_EQ(Tree()->GetItemText(folder).utf8_string(), "Course");
    EXPECT_EQ(Tree()->GetChildrenCount(folder), 2u);
    CloseFrame();

    // And it is kept in the configuration through a start without it.
    fs::rename(course, away);
    StartProgram();
    CloseFrame();
    fs::rename(away, course);
    frame = OpenFrame();
    ASSERT_TRUE(PumpUntil([&] { return FindItem(Tree()->GetRootItem(), "Course").IsOk(); }));
    EXPECT_EQ(Tree()->GetChildrenCount(FindItem(Tree()->GetRootItem(), "Course")), 2u);
}

namespace
{
/// Kills the web processes this program started, as a crash would end them.
int KillWebProcesses()
{
    int killed = 0;
    // Limited to the web processes of this process, so other programs keep theirs. A process that
    // has already ended makes kill fail and is not counted.
    for (int pid : WebProcessesOf(RunningProcesses(), ::getpid()))
        if (::kill(pid, SIGKILL) == 0)
            ++killed;
    return killed;
}
} // namespace

TEST_F(NotesSafetyTest, AfterAPageCrashTheLessonComesBackWithEverythingTheProgramHeld)
{
    CMainFrame* frame = StartProgram();
    CVocarellView& view = *frame->View();
    const std::string course =
        MakeLessonFolder(MakeTempDir("vocarell-crash"), "Course", {"One"}, true);
    // An entry the learner's re-timing of the LRC left behind.
    WriteTextRecordFile(course + "/One.run",
                        "<Data><Runs><Run Time=\"9\" Count=\"2\">left behind</Run></Runs></Data>");
    Open(course, "One");
    // Counts the direct children of the root, without the lessons below them. A reload that added
    // the folders again would change the number.
    const std::size_t folders = Tree()->GetChildrenCount(Tree()->GetRootItem(), false);
    frame->Settings().Change([](CUserSettings& s) { s.contentFont = 26; });
    // Written, but not stored yet.
    Notes()->AnnotationEditor()->SetValue("before the crash");
    // The annotation is now held by the sentence, while the translation set next is in its editor
    // alone. The two have to survive the crash from different places.
    view.Engine().StoreAnnotation();
    Notes()->TranslationEditor()->SetValue("1.译文");

    // With no process killed there would be no crash to recover from, and the wait for the message
    // could only time out.
    ASSERT_GT(KillWebProcesses(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !ShownMessages().empty(); }));
    EXPECT_TRUE(Contains(ShownMessages()[0].text, "重新载入"));
    // Polls until the page lists the lesson's four sentences again. While it is still loading the
    // script gives another answer, and the wait goes on.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            return view.CallScript("String(document.getElementsByTagName('li').length)", "",
                                   "eval") == "4";
        }));
    // The new page knows nothing of the earlier change, so the font size has to be applied to it
    // again from the settings.
    EXPECT_EQ(view.CallScript("document.body.style.fontSize", "", "eval"), "26px");
    EXPECT_EQ(Tree()->GetChildrenCount(Tree()->GetRootItem(), false), folders);
    EXPECT_TRUE(Contains(StoredText(course + "/One.run"), ">before the crash</Run>"));
    // No sentence of the lesson starts at 9, so this entry is never on the page. It has to come
    // through the crash and the store all the same.
    EXPECT_TRUE(
        Contains(StoredText(course + "/One.run"), "<Run Time=\"9\" Count=\"2\">left behind</Run>"));
    EXPECT_EQ(Notes()->TranslationText(), "1.译文\r\n");
    ASSERT_NE(view.Engine().CurrentSentence(), nullptr);
    EXPECT_EQ(view.Engine().CurrentSentence()->m_annotation, "before the crash");

    // Closing stores the settings as they stand.
    CloseFrame();
    // Read after closing, since that is when the settings reach Config.dt.
    EXPECT_TRUE(Contains(StoredText(std::string(std::getenv("VOCARELL_APP_DIR")) + "/Config.dt"),
                         "ContentFont=\"26\""));
}
