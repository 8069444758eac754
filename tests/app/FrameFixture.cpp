/*
 * Gives each test a real main frame on a temporary program directory, with the stored layout
 * cleared before and after. Opening and closing both pump the event loop, because layout and
 * destruction finish only in later events.
 */
#include "FrameFixture.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"

#include "COutputList.h"
#include "COutputWnd.h"
#include "WxTest.h"

#include <wx/app.h>
#include <wx/config.h>

#include <cstdlib>

void FrameFixture::SetUp()
{
    setenv("VOCARELL_APP_DIR", MakeTempDir("vocarell-frame").c_str(), 1);
    ForgetStoredLayout();
}

void FrameFixture::TearDown()
{
    // The weak reference is null once the frame is destroyed, so a test that has called CloseFrame
    // itself is not closed again.
    if (m_frame)
        CloseFrame();
    ForgetStoredLayout();
    unsetenv("VOCARELL_APP_DIR");
}

CMainFrame* FrameFixture::OpenFrame()
{
    m_frame = new CMainFrame();
    // No folder browser in an unattended run: an import is answered with "cancel".
    m_frame->Library().chooseFolder = [this]
    {
        ++m_folderPrompts;
        return std::string();
    };
    m_frame->Show();
    EXPECT_TRUE(PumpUntil(
        [&]
        { return m_frame->NotesPane()->TranslationEditor()->GetClientSize().GetWidth() > 50; }));
    PumpFor(100);
    return m_frame;
}

void FrameFixture::CloseFrame()
{
    m_frame->Close();
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            // Closing only queues the frame for deletion. Idle processing deletes it, which clears
            // the weak reference tested next.
            wxTheApp->ProcessIdle();
            return !m_frame;
        }));
}

void FrameFixture::ForgetStoredLayout()
{
    wxConfigBase* config = wxConfigBase::Get();
    config->DeleteGroup("MainFrame");
    config->DeleteEntry("ApplicationLook");
    config->Flush();
}
