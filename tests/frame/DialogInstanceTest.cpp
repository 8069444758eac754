// The modeless dialogs: each is one window however often it is shown, and it goes with
// the frame it was shown over, so a later frame never reaches a dialog that works on the
// parts of one that is gone.
#include "CCardsDialog.h"
#include "CDHmlDialogEX.h"
#include "CFind.h"
#include "CMainFrame.h"
#include "CPracticeChartDialog.h"
#include "DialogSetData.h"
#include "FrameFixture.h"
#include "LookUpServices.h"
#include "WxTest.h"

#include <functional>

namespace
{
class DialogInstanceTest : public FrameFixture
{
protected:
    /// Runs `command` and waits until `instance` gives a shown dialog, which it returns.
    wxDialog* ShowByCommand(int command, const std::function<wxDialog*()>& instance)
    {
        EXPECT_TRUE(m_frame->Commands().Execute(command));
        EXPECT_TRUE(PumpUntil([&] { return instance() && instance()->IsShown(); }));
        return instance();
    }
};

TEST_F(DialogInstanceTest, ShownTwiceIsOneDialogThatGoesWithItsFrame)
{
    StartProgram();
    const std::function<wxDialog*()> settings = [] { return SettingsDialogInstance(); };
    const std::function<wxDialog*()> find = [] { return FindDialogInstance(); };
    const std::function<wxDialog*()> progress = [] { return PracticeChartDialogInstance(); };
    const std::function<wxDialog*()> cards = [] { return CardsDialogInstance(); };
    for (const auto& [command, instance] :
         {std::make_pair(int(ID_SETTINGS), settings), std::make_pair(int(ID_FIND), find),
          std::make_pair(int(ID_PRACTICE_RECORD), progress), std::make_pair(int(ID_CARDS), cards)})
    {
        wxDialog* first = ShowByCommand(command, instance);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetParent(), m_frame.get());
        // Closing hides the dialog; showing it again brings back the same one.
        first->Close();
        EXPECT_TRUE(PumpUntil([&] { return !first->IsShown(); }));
        EXPECT_EQ(ShowByCommand(command, instance), first);
    }
    ShowLookUpDialog(m_frame, LookUpDialogContext{"about:blank", true, {}, {}});
    ASSERT_NE(LookUpDialogInstance(), nullptr);

    CloseFrame();
    EXPECT_EQ(SettingsDialogInstance(), nullptr);
    EXPECT_EQ(FindDialogInstance(), nullptr);
    EXPECT_EQ(LookUpDialogInstance(), nullptr);
    EXPECT_EQ(PracticeChartDialogInstance(), nullptr);
    EXPECT_EQ(CardsDialogInstance(), nullptr);

    // A new frame gets dialogs of its own, which work on its parts.
    StartProgram();
    for (const auto& [command, instance] :
         {std::make_pair(int(ID_SETTINGS), settings), std::make_pair(int(ID_FIND), find),
          std::make_pair(int(ID_PRACTICE_RECORD), progress), std::make_pair(int(ID_CARDS), cards)})
    {
        wxDialog* shown = ShowByCommand(command, instance);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetParent(), m_frame.get());
    }
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(DialogInstanceTest, AScriptStillRunningWhenItsDialogGoesTouchesNothingOfIt)
{
    StartProgram();
    bool translated = false;
    CDHmlDialogEX& dialog = ShowLookUpDialog(
        m_frame, LookUpDialogContext{"about:blank", true, {}, [&](const std::string&) {
                                         translated = true;
                                     }});
    PumpFor(200);
    // The page's answer can only come once the loop runs again, after the dialog is gone.
    dialog.FillIn(LookUpPageOf(LookUpService::YoudaoTranslate), "text", true);
    CloseFrame();
    EXPECT_EQ(LookUpDialogInstance(), nullptr);
    PumpFor(500);
    EXPECT_FALSE(translated);
}
} // namespace
