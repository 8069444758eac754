// The practice record through the real frame, page, player and files: passes heard and the
// markers beside the sentences, a record file that cannot be used, the progress charts in
// the real web engine, and the real program killed soon after a pass.
#include "CClickToReadEngine.h"
#include "CLessonLibrary.h"
#include "CPageScheme.h"
#include "CPracticeChartDialog.h"
#include "CPracticeTracker.h"
#include "CProgramRun.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "PracticeCharts.h"
#include "PracticeRecordFile.h"
#include "SampleLesson.h"
#include "WxTest.h"

#include <wx/webview.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// Works on a temporary course folder. StartWith makes the folder and StartProgramOnCourse starts
// the program on it; they are separate so that a test can place record files between the two,
// before the program looks at them.
class PracticeRecordTest : public FrameFixture
{
protected:
    /// Starts the program with the folder "Course" of lessons `titles`, with recordings.
    std::string StartWith(const std::vector<std::string>& titles)
    {
        m_course = MakeLessonFolder(MakeTempDir("vocarell-practice"), "Course", titles, true);
        return m_course;
    }

    // Needs StartWith first, as the library is given whatever folder `m_course` holds.
    void StartProgramOnCourse()
    {
        StartProgram();
        m_frame->Library().AddLessonFolder(m_course, "", "");
        PumpFor(200);
    }

    /// The practice markers of the lesson's sentences, "-" for none: "heard/best" each.
    std::string Marks()
    {
        // Gives one entry per list item in page order. With four sentences, "- - 2/-1 -" means
        // that the third was heard twice and has no dictation score, -1 standing for none.
        return Eval("Array.prototype.map.call(document.querySelectorAll('#Run > li'),"
                    "  function (li) { return li.hasAttribute('data-heard') ?"
                    "    li.getAttribute('data-heard') + '/' + li.getAttribute('data-best') : '-';"
                    "  }).join(' ')");
    }

    std::string m_course;
};

/// Evaluates `expression` in the progress dialog's page.
std::string EvalInDialog(CPracticeChartDialog& dialog, const std::string& expression)
{
    // A script that fails gives "(error)", which differs from the values the tests expect, so the
    // failure shows up in the comparison.
    wxString result;
    if (!dialog.WebView()->RunScript(wxString::FromUTF8(expression), &result))
        return "(error)";
    return result.utf8_string();
}

/// Shows the progress dialog with `data` and waits until its page answered.
CPracticeChartDialog& ShowCharts(wxWindow* parent, const std::string& data)
{
    bool answered = false;
    CPracticeChartDialog& dialog = ShowPracticeChartDialog(parent, data);
    // The callback refers to a local variable, while the dialog lives on after this function; it
    // is therefore cleared before returning.
    dialog.onAnswered = [&answered] { answered = true; };
    EXPECT_TRUE(PumpUntil([&] { return answered; }, 20000));
    dialog.onAnswered = nullptr;
    return dialog;
}

// A fixed time in seconds, passed both to the records and to the chart data, so the charts do not
// depend on the day the test runs. Taking off multiples of 86400 gives earlier days.
const std::int64_t kNow = 1765886400;
} // namespace

TEST_F(PracticeRecordTest, APassHeardToItsEndIsMarkedAndReachesTheRecordFile)
{
    StartWith({"Alpha", "Beta"});
    StartProgramOnCourse();
    Open("Alpha");
    // Nothing practised: no sentence has a marker.
    EXPECT_EQ(Marks(), "- - - -");
    const std::string record = PracticeRecordPath(m_course, "Alpha");

    CClickToReadEngine& engine = m_frame->View()->Engine();
    // Two passes and no moving on: the count must stop at 2 and the fourth sentence must stay
    // without a marker.
    engine.SetRepeatCount(2);
    engine.SetAutoNext(false);
    Eval("document.getElementById('Run4n5').click()");
    // The two waits see each pass marked as it ends, not just the final count.
    ASSERT_TRUE(PumpUntil([&] { return Marks() == "- - 1/-1 -"; }, 15000)) << Marks();
    ASSERT_TRUE(PumpUntil([&] { return Marks() == "- - 2/-1 -"; }, 15000)) << Marks();

    // Within seconds on disk, with the time practised today.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // Read afresh on each try. Find gives null while the sentence has no entry in the
            // file, so the pointer is tested before its count.
            const PracticeRecordRead read = ReadPracticeRecordFile(record);
            const SentencePractice* third = read.record.Find("4.5");
            return third && third->heard == 2;
        },
        5000));
    const PracticeRecordRead read = ReadPracticeRecordFile(record);
    ASSERT_EQ(read.record.SecondsPerDay().size(), 1u);
    EXPECT_GT(read.record.SecondsPerDay().begin()->second, 2.0);

    // Dictation scores colour the marker; the record of the lesson goes with it.
    m_frame->Practice().RecordDictation("0.5", 0.85);
    PumpFor(100);
    // The score 0.85 appears as 85 percent, and a sentence with dictation but no pass counts 0
    // heard.
    EXPECT_EQ(Marks(), "0/85 - 2/-1 -");
    EXPECT_NE(Eval("getComputedStyle(document.querySelector('#Run > li'), '::before')"
                   ".backgroundColor"),
              "");

    Open("Beta");
    EXPECT_EQ(Marks(), "- - - -");
    // Read without any waiting, so the score has to be on disk by the time another lesson is open.
    EXPECT_EQ(ReadPracticeRecordFile(record).record.Find("0.5")->BestScore(), 0.85);
    Open("Alpha");
    EXPECT_EQ(Marks(), "0/85 - 2/-1 -");
}

TEST_F(PracticeRecordTest, ARecordFileThatCannotBeUsedIsKeptAsideWithAMessage)
{
    StartWith({"Alpha"});
    const std::string record = PracticeRecordPath(m_course, "Alpha");
    // The JSON breaks off right after the key "0.5", so it cannot be parsed. It is written before
    // the program starts, so that opening the lesson is what meets it.
    WriteFile(record, "{\"format\":\"vocarell-practice\",\"version\":1,\"sentences\":{\"0.5\"");
    StartProgramOnCourse();
    Open("Alpha");
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_NE(ShownMessages()[0].text.find("已改名为"), std::string::npos)
        << ShownMessages()[0].text;
    EXPECT_TRUE(fs::exists(record + ".broken"));
    // The old name must be free as well: the file was moved, not copied, and no new record has
    // taken its place.
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(Marks(), "- - - -");
}

TEST_F(PracticeRecordTest, TheChartsAreDrawnWithNoDataOneDayAndFourHundredDays)
{
    StartProgram();
    CPracticeRecord oneDay;
    oneDay.AddPracticeSeconds(LocalDay(kNow), 600);
    oneDay.RecordHeard("0.5", kNow);
    oneDay.RecordDictation("0.5", 0.5, kNow);
    // The 400 days are dealt out to the 40 lessons in turn, so each gets ten: lesson 0 has k = 0,
    // 40, up to 360.
    std::vector<LessonPractice> many(40);
    for (int k = 0; k < 400; ++k)
    {
        const std::int64_t day = kNow - std::int64_t(k) * 86400;
        CPracticeRecord& record = many[k % many.size()].record;
        // Between 0 and 49 minutes a day, so days without practice time occur too, at k = 0, 50,
        // 100 and so on.
        record.AddPracticeSeconds(LocalDay(day), 60.0 * (k % 50));
        record.RecordHeard(std::to_string(k) + ".5", day);
        // Scores run from 0.0 to 0.9. As 40 is a multiple of 10, a lesson's scores are equal:
        // lesson 3 gets k = 3, 43, 83 and scores 0.3 each time.
        record.RecordDictation(std::to_string(k) + ".5", (k % 10) / 10.0, day);
    }
    // The names contain a tag and an entity, so that the last check can tell text from markup:
    // either would be changed if the name were interpreted.
    for (std::size_t k = 0; k < many.size(); ++k)
        many[k].name = "第 " + std::to_string(k + 1) + " 课 <b>&amp;</b>";

    // Each chart, or in its place the notice that there is nothing to draw yet.
    const struct
    {
        const char* name;
        std::vector<LessonPractice> lessons;
        // The expected label count as text, or "notice" where the chart has to give way to its
        // message.
        const char* lessonBars;
        const char* scorePoints;
    } cases[] = {
        {"no data", {}, "notice", "notice"},
        {"one day", {{"Alpha", oneDay}}, "1", "1"},
        {"400 days", many, "40", "400"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPracticeChartDialog& dialog = ShowCharts(m_frame, PracticeChartData(c.lessons, kNow));
        EXPECT_TRUE(dialog.Drawn());
        EXPECT_TRUE(dialog.IsShown());
        EXPECT_EQ(EvalInDialog(dialog, "progressErrors.join('|')"), "");
        // Gives the number of labels only when the chart exists, its box is visible and its notice
        // hidden, and "notice" only when the reverse holds on each point. A mixed state, such as
        // an empty chart box beside a shown notice, gives "both or neither" and fails.
        const auto shown = [&](const std::string& chart, const std::string& notice)
        {
            return EvalInDialog(
                dialog, "var chart = Chart.getChart('" + chart +
                            "');"
                            "var notice = document.getElementById('" +
                            notice +
                            "').style.display;"
                            "var box = document.getElementById('" +
                            chart +
                            "').parentNode;"
                            "chart && notice === 'none' && box.style.display === '' ?"
                            "  String(chart.data.labels.length) :"
                            "  !chart && notice === '' && box.style.display === 'none' ? 'notice' :"
                            "  'both or neither'");
        };
        // The minutes chart has 30 labels in each case, even without data, which is why it needs
        // no notice.
        EXPECT_EQ(EvalInDialog(dialog, "String(Chart.getChart('minutes').data.labels.length)"),
                  "30");
        EXPECT_EQ(shown("lessons", "lessonsEmpty"), c.lessonBars);
        EXPECT_EQ(shown("scores", "scoresEmpty"), c.scorePoints);
        // Drawn: the canvases shown have their size.
        EXPECT_EQ(EvalInDialog(dialog,
                               "String(['minutes','lessons','scores'].every(function (id) {"
                               "  var c = document.getElementById(id);"
                               "  return !Chart.getChart(id) || c.width > 0 && c.height > 0; }))"),
                  "true");
    }
    // A lesson name is shown as text.
    EXPECT_EQ(
        EvalInDialog(*PracticeChartDialogInstance(), "Chart.getChart('lessons').data.labels[0]"),
        "第 1 课 <b>&amp;</b>");
}

TEST_F(PracticeRecordTest, WithoutChartJsTheDialogSaysWhichPackageToInstall)
{
    // Points the program at an empty folder for its scripts. It must be set before the start and
    // stay set until the dialog's page has answered; it is removed afterwards so that later tests
    // in this process find the library again.
    setenv("VOCARELL_JAVASCRIPT_DIR", MakeTempDir("vocarell-nojs").c_str(), 1);
    StartProgram();
    CPracticeChartDialog& dialog = ShowCharts(m_frame, PracticeChartData({}, kNow));
    unsetenv("VOCARELL_JAVASCRIPT_DIR");
    // The page answers even when it cannot draw, so ShowCharts returns here too and Drawn tells
    // the two outcomes apart.
    EXPECT_FALSE(dialog.Drawn());
    EXPECT_NE(EvalInDialog(dialog, "document.getElementById('missing').textContent")
                  .find("libjs-chart.js"),
              std::string::npos);
}

TEST_F(PracticeRecordTest, TheCommandShowsTheRecordsOfTheLibrarysLessons)
{
    StartWith({"Alpha", "Beta"});
    CPracticeRecord beta;
    beta.RecordHeard("2.5", kNow);
    beta.RecordHeard("4.5", kNow);
    // Beta is never opened in this test, so its two sentences can reach the chart only from this
    // file.
    ASSERT_TRUE(WritePracticeRecordFile(PracticeRecordPath(m_course, "Beta"), beta).ok);
    StartProgramOnCourse();
    Open("Alpha");
    // The command follows at once, with no wait for a store, and the chart must still count this
    // take. Alpha's bar is then 1 for its one sentence and Beta's 2.
    m_frame->Practice().RecordTake("0.5");
    ASSERT_TRUE(m_frame->Commands().Execute(ID_PRACTICE_RECORD));
    CPracticeChartDialog* dialog = PracticeChartDialogInstance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dialog->Drawn(); }, 20000));
    EXPECT_EQ(EvalInDialog(*dialog, "JSON.stringify(Chart.getChart('lessons').data.labels)"),
              "[\"Alpha\",\"Beta\"]");
    EXPECT_EQ(
        EvalInDialog(*dialog, "JSON.stringify(Chart.getChart('lessons').data.datasets[0].data)"),
        "[1,2]");
}

// Runs the program as a separate process, without the fixture, because a kill gives it no chance
// to store anything on closing.
TEST(PracticeRecordProgram, AKillTwoSecondsAfterAPassLeavesThePassOnDisk)
{
    const std::string appDir = MakeTempDir("vocarell-practice-kill");
    const std::string folder = appDir + "/示例";
    fs::create_directories(folder);
    const SampleLesson sample = ReadSampleLesson();
    const std::string title = "Sally's First Train Ride";
    fs::copy_file(sample.lrcPath, folder + "/" + title + ".lrc");
    fs::copy_file(sample.mp3Path, folder + "/" + title + ".mp3");

    CProgramRun program(appDir, "null");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(CProgramRun::WindowAppears(title));
    // The lesson plays its first sentence as it opens; its pass ends after the sentence's
    // length, and the program is killed two seconds later.
    const double length = sample.starts[1] - sample.starts[0];
    // The first sentence's length is taken from one start to the next. Starts of 0.5 and 3.0, for
    // instance, would give 2500 + 2000 = 4500 milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(int(length * 1000) + 2000));
    program.Kill();

    const PracticeRecordRead read = ReadPracticeRecordFile(folder + "/" + title + ".practice");
    // Checks the state before the contents, so a missing or unreadable file is reported as such
    // and not as a sentence without passes.
    ASSERT_EQ(read.state, PracticeRecordRead::State::Read) << read.problem;
    const SentencePractice* first = read.record.Find(sample.startTexts[0]);
    ASSERT_NE(first, nullptr);
    // At least one, since the sentence may be repeated within the two extra seconds.
    EXPECT_GE(first->heard, 1);
}
