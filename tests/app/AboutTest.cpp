#include "CVocarellApp.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace
{
/// The texts of a window's children, one after the other.
std::string TextsOf(wxWindow* window)
{
    std::string texts;
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* label = wxDynamicCast(child, wxStaticText))
            texts += label->GetLabel().utf8_string() + "\n";
        if (auto* text = wxDynamicCast(child, wxTextCtrl))
            texts += text->GetValue().utf8_string() + "\n";
        if (auto* button = wxDynamicCast(child, wxButton))
            texts += "[" + button->GetLabel().utf8_string() + "]\n";
    }
    return texts;
}

/// Sends a command to the application the way the toolbar and the menus do, closes the
/// modal box that opens and returns its title; `texts` receives what the box says.
std::string TitleOfDialogOpenedBy(int command, std::string* texts = nullptr)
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
                            if (texts)
                                *texts = TextsOf(dialog);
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
    EXPECT_EQ(TitleOfDialogOpenedBy(ID_APP_ABOUT), "关于 Vocarell");
    std::string texts;
    EXPECT_EQ(TitleOfDialogOpenedBy(ID_ABOUT, &texts), "关于 Vocarell");
    // The version the build was made as, and the licences of the program and its libraries.
    EXPECT_NE(texts.find("Vocarell " VOCARELL_VERSION "\n"), std::string::npos) << texts;
    for (const char* licence : {"MIT", "wxWindows Library Licence", "libmpv", "WebKitGTK"})
        EXPECT_NE(texts.find(licence), std::string::npos) << licence;
    EXPECT_NE(texts.find("[确定]"), std::string::npos) << texts;
}
