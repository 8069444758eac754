// Lesson files as learners have them: a lyric file without a timed line, and lesson files
// whose names are not UTF-8, through the real program.
#include "CCodePage.h"
#include "CFileView.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "SampleLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <iconv.h>
#include <sys/stat.h>
#include <wx/aui/auibook.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
/// `utf8` in GB18030 bytes, as a Chinese archive leaves a file name on disk.
std::string Gb18030(const std::string& utf8)
{
    // iconv_open names the target encoding first, so this converter reads UTF-8 and writes
    // GB18030.
    iconv_t converter = iconv_open("GB18030", "UTF-8");
    std::string in = utf8;
    // Twice the UTF-8 length always suffices: one byte stays one, two or three bytes become at
    // most four, and four stay four.
    std::string out(utf8.size() * 2, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t fromLeft = in.size();
    std::size_t toLeft = out.size();
    // The call moves both pointers and counts both remainders down, so toLeft ends as the unused
    // tail of the buffer. "第一课 火车" is 16 bytes in UTF-8 and gets a 32-byte buffer; five characters
    // of two bytes and a space fill 11, which leaves 21 to cut off.
    iconv(converter, &from, &fromLeft, &to, &toLeft);
    iconv_close(converter);
    out.resize(out.size() - toLeft);
    return out;
}

// Adds lookups in the running program to the frame fixture. They go through m_frame at every call,
// so they need a started frame and follow it when a test closes the program and starts it again.
class LessonFilesTest : public FrameFixture
{
protected:
    CViewTree* Tree() { return m_frame->LibraryPane()->Tree(); }

    /// The lesson item `title` under the last folder of the library.
    wxTreeItemId Lesson(const std::string& title)
    {
        wxTreeItemIdValue cookie;
        // The tests add their course folder first and then take it to be the last child of the
        // root.
        const wxTreeItemId folder = Tree()->GetLastChild(Tree()->GetRootItem());
        for (wxTreeItemId item = Tree()->GetFirstChild(folder, cookie); item.IsOk();
             item = Tree()->GetNextChild(folder, cookie))
            if (Tree()->GetItemText(item).utf8_string() == title)
                return item;
        // An invalid id means that no lesson has this title; callers that depend on a match check
        // IsOk().
        return {};
    }

    std::string StatusText() { return m_frame->GetStatusBar()->GetStatusText().utf8_string(); }
};
} // namespace

// A timed lesson is opened before the untimed one, so the zero counts show that the earlier
// sentences were cleared and not merely that nothing had been loaded yet.
TEST_F(LessonFilesTest, ALyricFileWithoutTimedLinesOpensAsAnEmptyLesson)
{
    const std::string course = MakeTempDir("vocarell-untimed") + "/Course";
    fs::create_directories(course);
    const SampleLesson sample = ReadSampleLesson();
    fs::copy_file(sample.lrcPath, course + "/Timed.lrc");
    fs::copy_file(sample.mp3Path, course + "/Timed.mp3");
    fs::copy_file(sample.mp3Path, course + "/Words.mp3");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the program starts.
    std::ofstream(course + "/Words.lrc", std::ios::binary)
        << "[ti:Only words]\nNo time tag here.\nNor here.\n";

    CMainFrame* frame = StartProgram();
    CVocarellView& view = *frame->View();
    frame->Library().AddLessonFolder(course, "", "");
    // From here on the list holds only what opening the two lessons shows, which is what the empty
    // check below relies on.
    ClearMessages();
    Tree()->SelectItem(Lesson("Timed"));
    ASSERT_GT(view.Sentences().Count(), 0u);

    Tree()->SelectItem(Lesson("Words"));
    // The [ti:] tag wins over the file name "Words"; the next test covers a script without the
    // tag.
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Only words");
    EXPECT_EQ(view.Sentences().Count(), 0u);
    // The table is the host's side; this asks the page itself how many items it shows. The script
    // returns text, hence "0" as a string.
    EXPECT_EQ(view.CallScript("String(document.getElementsByTagName('li').length)", "", "eval"),
              "0");
    EXPECT_NE(StatusText().find("没有带时间的句子"), std::string::npos) << StatusText();
    EXPECT_EQ(view.Engine().LessonKey(), "Course/Words");
    // The recording is loaded although there is no sentence to play.
    EXPECT_GT(view.Player().Duration(), 0);
    EXPECT_TRUE(ShownMessages().empty());

    // What the learner writes there is kept like any lesson's.
    frame->NotesPane()->SetTranslationText("没有时间的课文");
    // The translation reaches the disk when the lesson is left, and closing the program counts as
    // leaving, so the file is read only after this.
    CloseFrame();
    const TextReadResult stored = ReadTextRecordFile(course + "/Words.run");
    ASSERT_TRUE(stored.ok) << stored.error;
    EXPECT_NE(stored.text.find("<Translation>没有时间的课文</Translation>"), std::string::npos)
        << stored.text;
}

TEST_F(LessonFilesTest, ALessonIsNamedByItsFileAndWritesNoDataFileUntilTheLearnerWrites)
{
    const std::string course = MakeTempDir("vocarell-untitled") + "/Course";
    fs::create_directories(course);
    const SampleLesson sample = ReadSampleLesson();
    // Neither script has a [ti:] tag, so the title can come only from the file name.
    for (const char* title : {"No title", "Noted"})
    {
        std::ofstream(course + "/" + title + ".lrc", std::ios::binary)
            << "[00:00.50]First line.\n[00:02.50]Second line.\n";
        fs::copy_file(sample.mp3Path, course + "/" + title + ".mp3");
    }
    const std::string noted = course + "/Noted.run";
    // Gives the inode number, or -1 if there is no such file. A newly written file put in place of
    // the old one has another number, so equal numbers show that no such replacement took place.
    const auto identity = [](const std::string& path)
    {
        struct stat status = {};
        return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_ino) : -1LL;
    };

    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");
    Tree()->SelectItem(Lesson("No title"));
    EXPECT_EQ(frame->GetTitle().utf8_string(), "No title");
    // The lesson has to be really open here, or leaving it without a data file would prove
    // nothing.
    ASSERT_NE(frame->View()->Engine().CurrentSentence(), nullptr);

    // Leaving a lesson where nothing was written leaves no file behind.
    Tree()->SelectItem(Lesson("Noted"));
    EXPECT_FALSE(fs::exists(course + "/No title.run"));
    // A note typed by the learner is kept.
    COutputWnd* notes = frame->NotesPane();
    // The annotation editor is on this tab, and it must be showing before it can take the focus.
    // Simulated keys go to whatever has the focus, so the pause lets the change of focus finish
    // first.
    notes->Tabs()->SetSelection(1);
    notes->AnnotationEditor()->SetFocus();
    PumpFor(200);
    wxUIActionSimulator().Text("note");
    // The keys arrive through the event loop. Leaving the lesson before all four letters are in
    // would store a shortened note.
    ASSERT_TRUE(PumpUntil([&] { return notes->AnnotationEditor()->GetValue() == "note"; }, 3000));
    Tree()->SelectItem(Lesson("No title"));
    ASSERT_TRUE(fs::exists(noted));
    // Taken after the first write, as the mark that the later visit is compared with.
    const long long written = identity(noted);

    // Opening and leaving it again leaves the file as it is.
    Tree()->SelectItem(Lesson("Noted"));
    EXPECT_EQ(notes->AnnotationEditor()->GetValue(), "note");
    Tree()->SelectItem(Lesson("No title"));
    // Closing leaves "No title" once more, so the check below covers both ways of leaving an
    // untouched lesson.
    CloseFrame();
    EXPECT_EQ(identity(noted), written);
    EXPECT_FALSE(fs::exists(course + "/No title.run"));
}

TEST_F(LessonFilesTest, ALessonNamedInTheLegacyCodePageOpensKeepsItsNotesAndComesBack)
{
    const std::string course = MakeTempDir("vocarell-gbk") + "/Course";
    fs::create_directories(course);
    const std::string shown = "第一课 火车";
    const std::string onDisk = Gb18030(shown);
    // If the bytes were equal, the rest would only test an ordinary UTF-8 name.
    ASSERT_NE(onDisk, shown);
    const SampleLesson sample = ReadSampleLesson();
    fs::copy_file(sample.lrcPath, course + "/" + onDisk + ".lrc");
    fs::copy_file(sample.mp3Path, course + "/" + onDisk + ".mp3");

    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");
    // The tree shows the decoded name, so the lookup uses the UTF-8 text and not the bytes on
    // disk.
    const wxTreeItemId lesson = Lesson(shown);
    ASSERT_TRUE(lesson.IsOk());
    Tree()->SelectItem(lesson);
    CVocarellView& view = *frame->View();
    ASSERT_NE(view.Engine().CurrentSentence(), nullptr);
    // Paths keep the bytes of the disk, or the file would not be found; the lesson key checked
    // below uses the readable name instead.
    EXPECT_EQ(frame->Lesson().DataPath(), course + "/" + onDisk + ".run");
    EXPECT_GT(view.Player().Duration(), 0);
    EXPECT_EQ(view.Engine().LessonKey(), "Course/" + shown);
    // As the learner's typing does, the note reaches the editor as a change.
    frame->NotesPane()->AnnotationEditor()->SetValue("乘坐");
    CloseFrame();

    // Nothing was renamed; the note is in the file beside the recording.
    EXPECT_TRUE(fs::exists(course + "/" + onDisk + ".lrc"));
    const TextReadResult stored = ReadTextRecordFile(course + "/" + onDisk + ".run");
    ASSERT_TRUE(stored.ok) << stored.error;
    EXPECT_NE(stored.text.find(">乘坐</Run>"), std::string::npos);

    // The next start reopens it from the remembered lesson key.
    frame = StartProgram();
    // Reopening finishes in the event loop after the start. The view reference taken above belongs
    // to the closed frame, so everything from here on asks the new frame.
    ASSERT_TRUE(PumpUntil([&] { return frame->View()->Engine().CurrentSentence() != nullptr; }));
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetFocusedItem()).utf8_string(), shown);
    CRun* first = frame->View()->Engine().CurrentSentence();
    EXPECT_EQ(first->m_annotation, "乘坐");
}

TEST_F(LessonFilesTest, EachOpeningOfALessonHasItsOwnSerialAndIsToldToListeners)
{
    const std::string course = MakeTempDir("vocarell-serial") + "/Course";
    fs::create_directories(course);
    const SampleLesson sample = ReadSampleLesson();
    for (const std::string title : {"One", "Two"})
    {
        fs::copy_file(sample.lrcPath, course + "/" + title + ".lrc");
        fs::copy_file(sample.mp3Path, course + "/" + title + ".mp3");
    }
    CMainFrame* frame = StartProgram();
    COpenLesson& lesson = frame->Lesson();
    EXPECT_FALSE(lesson.IsOpen());
    // Zero stands for no lesson opened yet.
    EXPECT_EQ(lesson.Serial(), 0u);
    std::vector<std::string> told;
    // The listeners read the serial at the moment they are called, which records whether it
    // changes before or after each event.
    lesson.WhenOpened([&] { told.push_back("opened " + std::to_string(lesson.Serial())); });
    lesson.WhenClosed([&] { told.push_back("closed " + std::to_string(lesson.Serial())); });

    frame->Library().AddLessonFolder(course, "", "");
    Tree()->SelectItem(Lesson("One"));
    ASSERT_TRUE(lesson.IsOpen());
    // Later serials are compared relative to this one, so the test does not depend on the number
    // the first opening gets.
    const std::uint64_t first = lesson.Serial();
    Tree()->SelectItem(Lesson("Two"));
    Tree()->SelectItem(Lesson("One"));
    // The same lesson, its files unchanged, opened again in a page loaded anew.
    lesson.Reopen();
    const auto s = [first](int n) { return std::to_string(first + n); };
    // Three openings follow the first: Two, One again and the reopening. Each closes the old
    // lesson under its own serial before the next number is taken, which makes one entry plus
    // three pairs, seven in all.
    EXPECT_EQ(told, (std::vector<std::string>{"opened " + s(0), "closed " + s(0), "opened " + s(1),
                                              "closed " + s(1), "opened " + s(2), "closed " + s(2),
                                              "opened " + s(3)}));
    EXPECT_EQ(lesson.Serial(), first + 3);

    // A lesson that cannot be read leaves the open one as it was.
    fs::remove(course + "/Two.lrc");
    // A directory under the script's name exists but cannot be read as a file, so the opening
    // fails after the lesson was found in the tree.
    fs::create_directory(course + "/Two.lrc");
    ClearMessages();
    Tree()->SelectItem(Lesson("Two"));
    EXPECT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(lesson.Serial(), first + 3);
    // Still seven entries: the failed opening did not even announce a close, so listeners keep
    // what they hold for the open lesson.
    EXPECT_EQ(told.size(), 7u);
}
