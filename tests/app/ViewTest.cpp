#include "CMainFrame.h"
#include "CVocarellView.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/weakref.h>

#include <cstdlib>

// The page's sentence calls, as the bridge hands them to the view, reach its table.
TEST(LessonView, SentenceCallsFillTheTableAndMarkAnEndAdjustPreview)
{
    const std::string appDir = MakeTempDir("vocarell-view");
    setenv("VOCARELL_APP_DIR", appDir.c_str(), 1);
    wxWeakRef<CMainFrame> frame(new CMainFrame());
    CVocarellView& view = *frame->View();

    view.InvokeExternal("CreateRun", {"1", "2", "3", "3", "1"});
    view.InvokeExternal("CreateRun", {"2", "3", "1", "3", "2"});
    view.InvokeExternal("CreateRun", {"3", "6000", "2", "3", "3"});
    view.InvokeExternal("InitialiseRunFromXML", {"2", "a note", "4", "250"});
    view.InvokeExternal("InitialiseRunFromXML", {"9", "no such line", "4", "250"});
    // A call with the wrong number of arguments is refused, not read past its end.
    view.InvokeExternal("CreateRun", {"4"});

    CSentenceTable& table = view.Sentences();
    EXPECT_EQ(table.Count(), 3u);
    EXPECT_EQ(table.FirstStartText(), "1");
    ASSERT_NE(table.FindSentence("2"), nullptr);
    EXPECT_EQ(table.FindSentence("2")->m_annotation, "a note");
    EXPECT_EQ(table.FindSentence("2")->m_endAdjust, 250);

    view.InvokeExternal("SetEndAdjust", {"7", "100"});
    EXPECT_FALSE(view.Engine().EndAdjustPreview());
    view.InvokeExternal("SetEndAdjust", {"3", "-300"});
    EXPECT_TRUE(view.Engine().EndAdjustPreview());
    EXPECT_EQ(table.FindSentence("3")->m_endAdjust, -300);

    // The view's player starts with nothing loaded.
    EXPECT_EQ(view.Player().PlayState(), IPlayer::kStopped);
    EXPECT_DOUBLE_EQ(view.Player().CurrentPosition(), 0.0);

    frame->Close();
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            wxTheApp->ProcessIdle();
            return !frame;
        }));
    unsetenv("VOCARELL_APP_DIR");
}
