// What every test program and benchmark that needs wx and a display shares.
#include "WxTest.h"

#include "CMessageBox.h"
#include "ModalDialog.h"
#include "ProgramEnvironment.h"

#include <glib.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace
{
int g_answer = wxOK;
std::function<int(wxDialog&)> g_dialogDriver;
std::vector<std::string> g_tempDirs;

class CTestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
    wxAppTraits* CreateTraits() override { return CreateProgramTraits(); }
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(CTestApp);

bool StartWx(int& argc, char** argv)
{
    // Each run gets its own settings store, never the user's.
    const std::string home = MakeTempDir("vocarell-test-home");
    // Set before wx starts, so that whatever looks up these folders during startup already finds
    // the temporary ones.
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);

    PrepareWebEngineEnvironment();
    // wxTheApp is used only once wxEntryStart has succeeded.
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return false;
    PrepareProgramEnvironment();
    CaptureMessages();
    SetModalRunner(
        [](wxDialog& dialog, const wxString& summary)
        {
            // Recorded before the driver runs, so a driver already finds its own dialog in
            // ShownDialogs().
            ShownDialogs().push_back({dialog.GetTitle().utf8_string(), summary.utf8_string()});
            return g_dialogDriver ? g_dialogDriver(dialog) : static_cast<int>(wxID_CANCEL);
        });
    return true;
}

void CaptureMessages()
{
    CMessageBox::SetPresenter(
        [](const wxString& text, const wxString& caption, long style)
        {
            ShownMessages().push_back({text.utf8_string(), caption.utf8_string(), style});
            // Read when a box is shown, so SetMessageAnswer() takes effect without capturing
            // again.
            return g_answer;
        });
}

void StopWx()
{
    // wx shuts down first, while the settings folders still exist. Removal errors are then
    // ignored, so one stubborn folder doesn't keep the others from being removed.
    wxEntryCleanup();
    for (const std::string& dir : g_tempDirs)
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

std::vector<ShownMessage>& ShownMessages()
{
    static std::vector<ShownMessage> messages;
    return messages;
}

void ClearMessages()
{
    ShownMessages().clear();
    ShownDialogs().clear();
    // The answer and the driver are reset too, so a test must set them after this call, not
    // before.
    g_answer = wxOK;
    g_dialogDriver = nullptr;
}

std::vector<ShownDialog>& ShownDialogs()
{
    static std::vector<ShownDialog> dialogs;
    return dialogs;
}

void SetDialogDriver(std::function<int(wxDialog&)> drive)
{
    g_dialogDriver = std::move(drive);
}

void SetMessageAnswer(int answer)
{
    g_answer = answer;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Wake at least every 10 ms so the deadline is kept without spinning.
    const guint wake = g_timeout_add(
        10, [](gpointer) { return G_SOURCE_CONTINUE; }, nullptr);
    bool reached = true;
    // `done` is checked before the deadline: a condition that already holds returns true even with
    // a timeout of 0, and no event is run.
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            reached = false;
            break;
        }
        // Blocks until some source is ready; the timer above bounds that wait. Pending wx events
        // are then handled separately, as this call drives GLib directly.
        g_main_context_iteration(nullptr, TRUE);
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
    }
    // The timer's callback always asks to continue, so it would keep firing after the return if
    // not removed here.
    g_source_remove(wake);
    return reached;
}

void PumpFor(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The extra second lets the time condition end the wait before PumpUntil's own deadline does.
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, ms + 1000);
}

std::string JsString(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
    {
        // Only the backslash is added here; the character itself follows in the last branch below.
        if (c == '\'' || c == '\\')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else if (c == '\r')
            quoted += "\\r";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string MakeTempDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place and returns a pointer into `pattern`, so the name is
    // copied out before that string goes. A failed call gives "" and registers nothing for
    // removal.
    char* made = mkdtemp(pattern.data());
    if (!made)
        return "";
    g_tempDirs.push_back(made);
    return made;
}
