// "自动校准句尾" through the real program, on a lesson spoken sentence by sentence whose
// true sentence ends are known and whose LRC starts are each 300 ms off.
#include "CAutoCalibration.h"
#include "CFileView.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "CStudyTools.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "SpokenLesson.h"
#include "WxTest.h"

#include <wx/menu.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    const int calibrate = CCommandTable::MenuId(CStudyTools::ID_AUTO_CALIBRATE);
    const int undo = CCommandTable::MenuId(CStudyTools::ID_UNDO_AUTO_CALIBRATE);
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
    Run(CStudyTools::ID_AUTO_CALIBRATE,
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

    Run(CStudyTools::ID_UNDO_AUTO_CALIBRATE, [&] { return runs[0]->m_endAdjust == 0; });
    for (std::size_t k = 0; k < runs.size(); ++k)
        EXPECT_EQ(runs[k]->m_endAdjust, k == 2 ? -200 : 0) << k;
    EXPECT_EQ(FieldValue(*runs[0]), "0");
    EXPECT_FALSE(frame->Commands().IsEnabled(CStudyTools::ID_UNDO_AUTO_CALIBRATE));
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
        ASSERT_TRUE(frame->Commands().Execute(CStudyTools::ID_AUTO_CALIBRATE));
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
