#include "CVocarellApp.h"

#include "AboutDialog.h"
#include "CMainFrame.h"
#include "AppDir.h"
#include "CLessonLibrary.h"
#include "CMessageBox.h"
#include "CQuickStart.h"
#include "CSecondStarts.h"
#include "CStartSnapshot.h"
#include "CWMPPlayer4.h"
#include "DismissDialogs.h"
#include "ProgramEnvironment.h"
#include "StartTrace.h"

#include <wx/config.h>
#include <wx/log.h>
#include <wx/webview.h>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>

CommandLine& CVocarellApp::CommandLineStore()
{
    static CommandLine line;
    return line;
}

CSingleInstance*& CVocarellApp::SingleInstanceStore()
{
    static CSingleInstance* instance = nullptr;
    return instance;
}

bool CVocarellApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    CMessageBox::UseLogFromEnvironment();
    // A path that names nothing is said before anything is made or written.
    const CommandLine& line = CommandLineStore();
    if (line.action == CommandLine::Action::Missing)
    {
        const wxString text = wxString::FromUTF8("找不到“" + line.given + "”：没有这个文件夹或文件。");
        std::fprintf(stderr, "vocarell: %s\n", text.utf8_str().data());
        CMessageBox::Show(text, CMessageBox::AppTitle(), wxOK | wxICON_ERROR);
        return false;
    }
    PrepareProgramEnvironment();
    // The player's library loads while the window is built, so that the last lesson can
    // sound as soon as the window is there.
    CWMPPlayer4::LoadLibraryAhead();
    // The window icon, from the icon theme the desktop installation puts it in.
    gtk_window_set_default_icon_name("vocarell");
    const std::string problem = PrepareUserFolders();
    if (!problem.empty())
        wxLogWarning("The sample lesson could not be copied: %s", problem);
    // A desktop session ending, or a kill from the terminal, closes the window the usual
    // way, so the learner's notes and settings are saved.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        g_unix_signal_add(signal, &CVocarellApp::OnTerminateSignal, this);

    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault))
    {
        CMessageBox::Show("无法创建课文视图：系统缺少 WebKitGTK 网页组件。");
        return false;
    }

    // The last lesson's first sentence sounds while the window is built and the page
    // loads, when nothing it depends on has changed since the last close; a folder named
    // on the command line opens in its place.
    if (line.folder.empty())
        CQuickStart(CStartSnapshot::DefaultPath()).PlayAhead();
    BindCommands(*this);

    m_frame = new CMainFrame();
    if (!line.folder.empty())
        m_frame->Library().OpenAtStart(line.folder, line.lesson);
    SetTopWindow(m_frame);
    m_frame->Show();
    MarkStartStep("window");
    // Later starts of the program come to this window; those that came while it was being
    // built have waited for it.
    if (CSingleInstance* instance = SingleInstanceStore())
        instance->Listen(
            [this](const CSingleInstance::Request& request)
            {
                return m_frame &&
                       m_frame->SecondStarts().Take(request.path, request.activationToken);
            });

    return true;
}

wxAppTraits* CVocarellApp::CreateTraits()
{
    return CreateProgramTraits();
}

int CVocarellApp::OnExit()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (config)
        config->Flush();
    // Everything is stored: the next start may take this program's place.
    if (CSingleInstance* instance = SingleInstanceStore())
        instance->Release();
    return wxApp::OnExit();
}

void CVocarellApp::BindCommands(wxEvtHandler& target)
{
    for (int id : {ID_APP_ABOUT, ID_ABOUT})
    {
        target.Bind(
            wxEVT_MENU, [](wxCommandEvent&) { ShowAboutDialog(wxTheApp->GetTopWindow()); }, id);
    }
}

int CVocarellApp::OnTerminateSignal(void* self)
{
    auto* app = static_cast<CVocarellApp*>(self);
    // A box waiting for a click would hold the close up for as long as nobody comes.
    DismissDialogs();
    if (app->m_frame)
        app->m_frame->Close();
    else
        app->ExitMainLoop();
    return G_SOURCE_CONTINUE;
}
