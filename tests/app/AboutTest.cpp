#include "CVocarellApp.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>

namespace
{
/// Sends a command to the application the way the toolbar and the menus do, closes the
/// modal box that opens and returns its title.
std::string TitleOfDialogOpenedBy(int command)
{
    std::string title;
    wxTimer closer;
    closer.Bind(wxEVT_TIMER,
                [&](wxTimerEvent&)
                {
                    for (wxWindow* window : wxTopLevelWindows)
                    {
                        auto* dialog = wxDynamicCast(window, wxDialog);
                        if (dialog && dialog->IsModal())
                        {
                            title = dialog->GetTitle().utf8_string();
                            dialog->EndModal(wxID_OK);
                        }
                    }
                });
    closer.Start(50);
    wxCommandEvent event(wxEVT_MENU, command);
    wxTheApp->ProcessEvent(event);
    closer.Stop();
    return title;
}
} // namespace

TEST(Application, BothAboutCommandsOpenTheAboutBox)
{
    CVocarellApp::BindCommands(*wxTheApp);
    EXPECT_EQ(TitleOfDialogOpenedBy(CVocarellApp::ID_APP_ABOUT), "关于 Vocarell");
    EXPECT_EQ(TitleOfDialogOpenedBy(CVocarellApp::ID_ABOUT_BUTTON), "关于 Vocarell");
}
