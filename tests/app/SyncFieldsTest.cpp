// The end-adjust fields through the real frame, page, player and files: "同步" shows and
// hides them, a step stores the correction and plays the sentence to its new end.
#include "CFileView.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "COpenLesson.h"
#include "CSyncFields.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <string>
#include <vector>

namespace
{
class SyncFieldsTest : public FrameFixture
{
protected:
    void StartWith(const std::vector<std::string>& titles)
    {
        m_course = MakeLessonFolder(MakeTempDir("vocarell-sync"), "Course", titles, true);
        StartProgram();
        m_frame->Library().AddLessonFolder(m_course, "", "");
    }

    void Sync()
    {
        ASSERT_TRUE(m_frame->Commands().Execute(ID_SYNC));
        PumpFor(20);
    }

    /// The field of the sentence at 2.5 s: its value, "|", and whether it shows.
    std::string Field()
    {
        return Eval("var h = document.getElementById('dvRun2n5'); var i = "
                    "document.getElementById('dvRun2n5inpt'); (i ? i.value : '-') + '|' + "
                    "(h && h.style.display !== 'none' ? 'shown' : 'hidden')");
    }

    /// The Up key in the field of the sentence at 2.5 s, as the page's own key handler
    /// receives it.
    void PressUp()
    {
        Eval("var i = document.getElementById('dvRun2n5inpt'); var e = new "
             "KeyboardEvent('keydown', {bubbles: true, cancelable: true}); "
             "Object.defineProperty(e, 'keyCode', {get: function () { return 38; }}); "
             "i.dispatchEvent(e); ''");
        PumpFor(50);
    }

    bool Pressed() { return m_frame->Commands().IsChecked(ID_SYNC); }

    std::string m_course;
};

TEST_F(SyncFieldsTest, ShowsTheFieldsAndAStepStoresAndPlaysTheSentenceToItsNewEnd)
{
    StartWith({"One", "Two"});
    Open("One");
    // No stored data: every field starts at 0, hidden.
    EXPECT_EQ(Field(), "0|hidden");
    EXPECT_FALSE(Pressed());
    Sync();
    EXPECT_EQ(Field(), "0|shown");
    EXPECT_TRUE(Pressed());

    CVocarellView& view = *m_frame->View();
    PressUp();
    EXPECT_EQ(Field(), "100|shown");
    CRun* run = view.Sentences().FindSentence("2.5");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_endAdjust, 100);
    // The sentence plays from its start, once, to its new end.
    EXPECT_EQ(view.Engine().CurrentSentence(), run);
    EXPECT_TRUE(view.Engine().EndAdjustPreview());
    EXPECT_TRUE(m_frame->Lesson().HasChanges());

    Sync();
    EXPECT_EQ(Field(), "100|hidden");
    EXPECT_FALSE(Pressed());

    // Another lesson renders with its fields hidden and the button out; one press shows them.
    Sync();
    Open("Two");
    EXPECT_EQ(Field(), "0|hidden");
    EXPECT_FALSE(Pressed());
    Sync();
    EXPECT_EQ(Field(), "0|shown");
}

TEST_F(SyncFieldsTest, WithNoLessonOpenOnlyTheButtonChanges)
{
    StartWith({"One"});
    ASSERT_EQ(m_frame->View()->Sentences().Count(), 0u);
    Sync();
    EXPECT_TRUE(Pressed());
    Sync();
    EXPECT_FALSE(Pressed());
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(SyncFieldsTest, ACorrectionOutlivesARestart)
{
    StartWith({"One"});
    Open("One");
    Sync();
    PressUp();
    PressUp();
    CloseFrame();

    StartProgram();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->View()->Engine().CurrentSentence() != nullptr; }));
    CRun* run = m_frame->View()->Sentences().FindSentence("2.5");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_endAdjust, 200);
    EXPECT_EQ(Field(), "200|hidden");
}
} // namespace
