// "自动校准句尾" and "自动校准句首" through the real program, on a lesson spoken sentence by
// sentence whose true sentence starts and ends are known and whose LRC starts are each
// 300 ms off.
#include "CAutoCalibration.h"
#include "CCommandTable.h"
#include "CFileView.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CStudyTools.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "CWebBridge.h"
#include "FrameFixture.h"
#include "SentenceRange.h"
#include "SpokenLesson.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <wx/menu.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace
{
class AutoCalibrationTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_cache = MakeTempDir("vocarell-cache");
        setenv("XDG_CACHE_HOME", m_cache.c_str(), 1);
    }
    void TearDown() override
    {
        FrameFixture::TearDown();
        unsetenv("XDG_CACHE_HOME");
    }

    /// The sentences of the open lesson, in order.
    std::vector<CRun*> Sentences()
    {
        CSentenceTable& table = m_frame->View()->Sentences();
        std::vector<CRun*> runs;
        for (CRun* run = table.FindSentence(table.FirstStartText()); run; run = table.Next(*run))
            runs.push_back(run);
        return runs;
    }

    static double StopOf(const CRun& run)
    {
        return run.m_end - kSentenceLeadIn + run.m_endAdjust / 1000.0;
    }

    std::string StatusText() { return m_frame->GetStatusBar()->GetStatusText().utf8_string(); }

    /// Runs a command and waits until its work is done.
    void Run(int command, const std::function<bool()>& done)
    {
        ASSERT_TRUE(m_frame->Commands().IsEnabled(command));
        ASSERT_TRUE(m_frame->Commands().Execute(command));
        ASSERT_TRUE(PumpUntil(done, 20000));
    }

    /// The value the page's end-adjust field of `run` shows.
    std::string FieldValue(const CRun& run)
    {
        std::string id = run.m_startText;
        const std::size_t dot = id.find('.');
        if (dot != std::string::npos)
            id[dot] = 'n';
        return Eval("document.getElementById('dvRun" + id + "inpt').value");
    }

    std::string m_cache;
};
} // namespace

TEST_F(AutoCalibrationTest, EndsMoveToTheTrueEndsExceptTheLearnersAndComeBackOnUndo)
{
    const std::string course = MakeTempDir("vocarell-spoken") + "/Spoken";
    fs::create_directories(course);
    const SpokenLesson spoken = MakeSpokenLesson(course, "Spoken", 6, 11);
    ASSERT_EQ(spoken.trueEnds.size(), 6u);

    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");
    Open("Spoken");
    std::vector<CRun*> runs = Sentences();
    ASSERT_EQ(runs.size(), 6u);
    // The learner has corrected the third end already.
    frame->View()->Sentences().SetEndAdjust(runs[2]->m_startText, "-200");

    std::unique_ptr<wxMenu> menu = frame->StudyTools().CreateContextMenu();
    const int calibrate = CCommandTable::MenuId(ID_AUTO_CALIBRATE);
    const int undo = CCommandTable::MenuId(ID_UNDO_AUTO_CALIBRATE);
    ASSERT_NE(menu->FindItem(calibrate), nullptr);
    EXPECT_EQ(menu->FindItem(calibrate)->GetItemLabel().utf8_string(), "自动校准句尾");
    EXPECT_TRUE(menu->FindItem(calibrate)->IsEnabled());
    EXPECT_EQ(menu->FindItem(undo)->GetItemLabel().utf8_string(), "撤销自动校准");
    EXPECT_FALSE(menu->FindItem(undo)->IsEnabled());

    // Ending where the next LRC start is, some sentences stop far from their true end.
    double worstBefore = 0;
    for (std::size_t k = 0; k + 1 < runs.size(); ++k)
        worstBefore = std::max(worstBefore, std::abs(StopOf(*runs[k]) - spoken.trueEnds[k]));
    EXPECT_GT(worstBefore, 0.2);

    CAutoCalibration& calibration = frame->AutoCalibration();
    bool progressShown = false;
    Run(ID_AUTO_CALIBRATE,
        [&]
        {
            progressShown = progressShown || StatusText().rfind("正在分析录音：", 0) == 0;
            return calibration.LastMoved() >= 0;
        });
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(calibration.LastMoved(), 4);
    EXPECT_NE(StatusText().find("移动了 4 句"), std::string::npos) << StatusText();
    for (std::size_t k = 0; k + 1 < runs.size(); ++k)
    {
        if (k == 2)
            continue;
        SCOPED_TRACE(k);
        EXPECT_NEAR(StopOf(*runs[k]), spoken.trueEnds[k], 0.05);
        EXPECT_EQ(FieldValue(*runs[k]), std::to_string(runs[k]->m_endAdjust));
    }
    EXPECT_EQ(runs[2]->m_endAdjust, -200);
    EXPECT_EQ(runs[5]->m_endAdjust, 0);
    EXPECT_TRUE(frame->Lesson().HasChanges());
    // The analysis is kept in the cache folder, beside what the web engine keeps there.
    EXPECT_EQ(std::count_if(fs::directory_iterator(m_cache + "/vocarell"), fs::directory_iterator(),
                            [](const fs::directory_entry& entry)
                            { return entry.is_regular_file(); }),
              1);

    Run(ID_UNDO_AUTO_CALIBRATE, [&] { return runs[0]->m_endAdjust == 0; });
    for (std::size_t k = 0; k < runs.size(); ++k)
        EXPECT_EQ(runs[k]->m_endAdjust, k == 2 ? -200 : 0) << k;
    EXPECT_EQ(FieldValue(*runs[0]), "0");
    EXPECT_FALSE(frame->Commands().IsEnabled(ID_UNDO_AUTO_CALIBRATE));
}

namespace
{
/// The `Time` keys of a lesson data text's entries, in order.
std::vector<std::string> EntryKeys(const std::string& stored)
{
    std::vector<std::string> keys;
    const std::string tag = "<Run Time=\"";
    for (std::size_t at = stored.find(tag); at != std::string::npos; at = stored.find(tag, at))
    {
        at += tag.size();
        keys.push_back(stored.substr(at, stored.find('"', at) - at));
    }
    return keys;
}

/// How often `part` occurs in `text`.
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

TEST_F(AutoCalibrationTest, StartsMoveToTheSpeechOnsetsKeepTheirKeysAndNotesAndComeBackOnUndo)
{
    const std::string course = MakeTempDir("vocarell-onsets") + "/Spoken";
    fs::create_directories(course);
    const SpokenLesson spoken = MakeSpokenLesson(course, "Spoken", 6, 23);
    ASSERT_EQ(spoken.trueStarts.size(), 6u);
    // The lesson as a learner has it: an MP3.
    ASSERT_EQ(std::system(("ffmpeg -loglevel error -i " + ShellWord(spoken.recordingPath) +
                           " -codec:a libmp3lame -b:a 96k " + ShellWord(course + "/Spoken.mp3"))
                              .c_str()),
              0);
    fs::remove(spoken.recordingPath);
    MakeSpokenLesson(course, "Other", 2, 5);

    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");
    Open("Spoken");
    std::vector<CRun*> runs = Sentences();
    ASSERT_EQ(runs.size(), 6u);
    // The learner has corrected the third end and writes a note on the first sentence; the
    // lesson data file as the program writes it is what the calibration must keep.
    frame->View()->Sentences().SetEndAdjust(runs[2]->m_startText, "-200");
    COutputList* annotation = frame->NotesPane()->AnnotationEditor();
    annotation->SetFocus();
    annotation->WriteText("the learner's note");
    const std::string dataPath = course + "/Spoken.run";
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            const TextReadResult stored = ReadTextRecordFile(dataPath);
            return stored.ok && stored.text.find(">the learner's note</Run>") != std::string::npos;
        }));
    const std::string before = ReadTextRecordFile(dataPath).text;
    ASSERT_EQ(EntryKeys(before).size(), 6u);

    std::unique_ptr<wxMenu> menu = frame->StudyTools().CreateContextMenu();
    const int starts = CCommandTable::MenuId(ID_AUTO_CALIBRATE_STARTS);
    ASSERT_NE(menu->FindItem(starts), nullptr);
    EXPECT_EQ(menu->FindItem(starts)->GetItemLabel().utf8_string(), "自动校准句首");
    EXPECT_TRUE(menu->FindItem(starts)->IsEnabled());

    CSentenceTable& table = frame->View()->Sentences();
    const auto playedStart = [&](std::size_t k)
    { return SentenceRangeOf(table, *runs[k], kDurationNotKnown).start; };
    // Every LRC start is 300 ms off the speech.
    for (std::size_t k = 0; k < runs.size(); ++k)
        EXPECT_GT(std::abs(playedStart(k) + kSentenceLeadIn - spoken.trueStarts[k]), 0.2) << k;

    CAutoCalibration& calibration = frame->AutoCalibration();
    Run(ID_AUTO_CALIBRATE_STARTS, [&] { return calibration.LastMoved() >= 0; });
    EXPECT_EQ(calibration.LastMoved(), 6);
    EXPECT_EQ(StatusText(), "自动校准句首：移动了 6 句的句首。");
    for (std::size_t k = 0; k < runs.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_NEAR(playedStart(k) + kSentenceLeadIn, spoken.trueStarts[k], 0.04);
    }
    EXPECT_EQ(runs[2]->m_endAdjust, -200);
    EXPECT_TRUE(frame->Lesson().HasChanges());

    // A click on the fourth sentence plays the MP3 from its onset, less the lead-in.
    double soundedFrom = -1;
    frame->View()->Engine().Events().Add(
        [&](const EngineEvent& event)
        {
            if (event.kind == EngineEvent::Kind::PassStarted &&
                event.startText == runs[3]->m_startText)
                soundedFrom = frame->View()->Player().CurrentPosition();
        });
    std::string id = "Run" + runs[3]->m_startText;
    if (id.find('.') != std::string::npos)
        id[id.find('.')] = 'n';
    Eval("document.getElementById('" + id + "').click(); 0");
    ASSERT_TRUE(PumpUntil([&] { return soundedFrom >= 0; }));
    EXPECT_NEAR(soundedFrom, playedStart(3), 0.03);

    // The ends move as well; the starts stay at the onsets.
    Run(ID_AUTO_CALIBRATE, [&] { return StatusText().rfind("自动校准句尾", 0) == 0; });
    EXPECT_EQ(calibration.LastMoved(), 4);
    for (std::size_t k = 0; k < runs.size(); ++k)
        EXPECT_NEAR(playedStart(k) + kSentenceLeadIn, spoken.trueStarts[k], 0.04) << k;

    // The file keeps its keys and the note; each moved start is told beside its entry.
    frame->SaveLessonData();
    const std::string calibrated = ReadTextRecordFile(dataPath).text;
    EXPECT_EQ(EntryKeys(calibrated), EntryKeys(before));
    EXPECT_EQ(Occurrences(calibrated, ">the learner's note</Run>"), 1u);
    EXPECT_EQ(Occurrences(calibrated, " StartAdjust=\""), 6u);

    // The undo takes back both kinds; the file is again byte for byte what it was.
    Run(ID_UNDO_AUTO_CALIBRATE, [&] { return runs[0]->m_startAdjust == 0; });
    EXPECT_EQ(StatusText(), "撤销自动校准：4 句的句尾、6 句的句首已复原。");
    for (std::size_t k = 0; k < runs.size(); ++k)
    {
        EXPECT_EQ(runs[k]->m_startAdjust, 0) << k;
        EXPECT_EQ(runs[k]->m_endAdjust, k == 2 ? -200 : 0) << k;
    }
    EXPECT_FALSE(frame->Commands().IsEnabled(ID_UNDO_AUTO_CALIBRATE));
    frame->SaveLessonData();
    EXPECT_EQ(ReadTextRecordFile(dataPath).text, before);

    // Moved again, the starts come back from the file when the lesson is opened again.
    Run(ID_AUTO_CALIBRATE_STARTS, [&] { return calibration.LastMoved() >= 0; });
    std::vector<double> moved;
    for (std::size_t k = 0; k < runs.size(); ++k)
        moved.push_back(playedStart(k));
    Open("Other");
    Open("Spoken");
    runs = Sentences();
    ASSERT_EQ(runs.size(), 6u);
    for (std::size_t k = 0; k < runs.size(); ++k)
        EXPECT_DOUBLE_EQ(playedStart(k), moved[k]) << k;
    EXPECT_EQ(runs[0]->m_annotation, "the learner's note");
}

TEST_F(AutoCalibrationTest, AnAnalysisUnderWayStopsForAnotherLessonAndForClosing)
{
    const std::string course =
        MakeLessonFolder(MakeTempDir("vocarell-long"), "Long", {"Long", "Other"}, false);
    // Twenty minutes of sound take a while to analyse.
    ASSERT_EQ(std::system(("ffmpeg -loglevel error -f lavfi -i sine=f=440:d=1200:sample_rate=8000 "
                           "-ac 1 '" +
                           course + "/Long.wav'")
                              .c_str()),
              0);

    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");
    CAutoCalibration& calibration = frame->AutoCalibration();
    for (bool closing : {false, true})
    {
        SCOPED_TRACE(closing ? "closing" : "another lesson");
        Open("Long");
        ASSERT_TRUE(frame->Commands().Execute(ID_AUTO_CALIBRATE));
        ASSERT_TRUE(PumpUntil([&] { return calibration.IsRunning(); }));
        if (closing)
        {
            CloseFrame();
            EXPECT_FALSE(m_frame);
            return;
        }
        Open("Other");
        EXPECT_FALSE(calibration.IsRunning());
        PumpFor(300);
        EXPECT_EQ(calibration.LastMoved(), -1);
        EXPECT_EQ(StatusText().find("正在分析录音"), std::string::npos) << StatusText();
    }
}

namespace
{
/// Ends a read of the FIFO `writer` feeds by closing it, should the test still wait after a
/// while: what waits on the read then goes on, and the test knows it waited.
class CReadWatchdog
{
public:
    explicit CReadWatchdog(int writer)
        : m_thread(
              [this, writer]
              {
                  std::unique_lock<std::mutex> lock(m_mutex);
                  if (!m_changed.wait_for(lock, std::chrono::seconds(20),
                                          [this] { return m_done; }))
                  {
                      m_fired = true;
                      ::close(writer);
                  }
              })
    {
    }
    ~CReadWatchdog() { Done(); }

    /// The test has got past the point where it could have waited; true when it waited.
    bool Done()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};
} // namespace

TEST_F(AutoCalibrationTest, ARecordingThatStallsHoldsUpNeitherAnotherLessonNorTheClose)
{
    const std::string course = MakeLessonFolder(MakeTempDir("vocarell-stalled"), "Stalled",
                                                {"First", "Next", "Second"}, true);
    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");
    std::vector<int> writers;
    // Opens the lesson, whose recording then comes through a FIFO whose writer has gone
    // quiet, as from a network folder that stalls, and starts analysing it.
    const auto analyseStalled = [&](const std::string& title)
    {
        Open(title);
        const std::string recording = course + "/" + title + ".mp3";
        fs::rename(recording, recording + ".away");
        ASSERT_EQ(mkfifo(recording.c_str(), 0600), 0);
        writers.push_back(::open(recording.c_str(), O_RDWR | O_NONBLOCK));
        ASSERT_GE(writers.back(), 0);
        ASSERT_TRUE(frame->Commands().Execute(ID_AUTO_CALIBRATE));
        ASSERT_TRUE(PumpUntil([&] { return frame->AutoCalibration().IsRunning(); }));
    };

    // Another lesson opens at once, and a note typed right after is stored as always.
    analyseStalled("First");
    {
        CReadWatchdog watchdog(writers.back());
        Open("Next");
        const bool waited = watchdog.Done();
        EXPECT_FALSE(waited);
        if (waited)
            writers.back() = -1;
    }
    EXPECT_FALSE(frame->AutoCalibration().IsRunning());
    COutputList* annotation = frame->NotesPane()->AnnotationEditor();
    annotation->SetFocus();
    annotation->WriteText("typed right after");
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            const TextReadResult stored = ReadTextRecordFile(course + "/Next.run");
            return stored.ok && stored.text.find(">typed right after</Run>") != std::string::npos;
        }));

    // The window closes at once.
    analyseStalled("Second");
    {
        CReadWatchdog watchdog(writers.back());
        CloseFrame();
        const bool waited = watchdog.Done();
        EXPECT_FALSE(waited);
        if (waited)
            writers.back() = -1;
    }
    EXPECT_FALSE(m_frame);
    for (int writer : writers)
        if (writer >= 0)
            ::close(writer);
}

namespace
{
/// A decoder whose read the system holds (a stalled network folder): no cancel reaches it,
/// only the test lets it go.
class CStuckDecoder : public IAudioDecoder
{
public:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
        /// The read ended by itself after a long while: nobody let it go.
        bool timedOut = false;
    };

    explicit CStuckDecoder(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    bool Decode(const std::string&, int, const Sink&, const Progress&, const std::atomic<bool>&,
                std::string& error) override
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->entered = true;
        m_state->changed.notify_all();
        m_state->timedOut = !m_state->changed.wait_for(lock, std::chrono::seconds(20),
                                                       [this] { return m_state->released; });
        error = "stalled";
        return false;
    }

private:
    std::shared_ptr<State> m_state;
};
} // namespace

TEST_F(AutoCalibrationTest, AReadNothingBreaksOffNeverHoldsUpTheClose)
{
    const std::string course =
        MakeLessonFolder(MakeTempDir("vocarell-stuck"), "Stuck", {"Stuck"}, true);
    CMainFrame* frame = StartProgram();
    frame->Library().AddLessonFolder(course, "", "");
    Open("Stuck");
    auto stuck = std::make_shared<CStuckDecoder::State>();
    {
        // The calibration as the frame makes it, with the stuck decoder in place of FFmpeg.
        CCommandTable commands([frame](std::function<void()> work)
                               { frame->View()->Bridge().Post(std::move(work)); });
        CAutoCalibration calibration(
            AutoCalibrationParts{commands, frame->View()->Page(), frame->View()->Sentences(),
                                 frame->Lesson(),
                                 [frame](std::function<void()> work)
                                 { frame->View()->Bridge().Post(std::move(work)); },
                                 [](const std::string&) {}},
            std::make_unique<CStuckDecoder>(stuck), m_cache);
        ASSERT_TRUE(commands.Execute(ID_AUTO_CALIBRATE));
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                std::lock_guard<std::mutex> lock(stuck->mutex);
                return stuck->entered;
            }));
    } // as the frame's close destroys it
    {
        std::lock_guard<std::mutex> lock(stuck->mutex);
        EXPECT_FALSE(stuck->timedOut);
        stuck->released = true;
        stuck->changed.notify_all();
    }
    CloseFrame();
}
