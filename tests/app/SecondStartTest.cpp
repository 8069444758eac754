/*
 * Checks how a running main frame takes over what a later start of the program names. No second
 * process is launched: the tests call Take on the frame's SecondStarts directly, then pump events
 * until the caption names the opened lesson. Accepting and opening are separate steps, because the
 * opening waits for the page to load or for a modal dialog to end.
 */
#include "CLessonLibrary.h"
#include "CSecondStarts.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "WxTest.h"

#include <wx/app.h>
#include <wx/dialog.h>

namespace
{
std::string Title(CMainFrame* frame)
{
    return frame->GetTitle().utf8_string();
}
} // namespace

using SecondStartTest = FrameFixture;

TEST_F(SecondStartTest, AFolderHandedOverWhileThePageLoadsOpensOnceTheLibraryIsFilled)
{
    const std::string lessons = MakeTempDir("vocarell-lessons");
    const std::string course = MakeLessonFolder(lessons, "Course", {"Alpha", "Beta"}, false);
    // Handed over before the event loop has run: the page cannot have loaded yet.
    CMainFrame* frame = new CMainFrame();
    m_frame = frame;
    frame->Library().chooseFolder = [this](const std::string&)
    {
        ++m_folderPrompts;
        return std::string();
    };
    // True means accepted, not yet opened. Naming Beta, the second lesson, shows that the file
    // itself is honoured.
    EXPECT_TRUE(frame->SecondStarts().Take(course + "/Beta.lrc", ""));
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(PumpUntil([&] { return Title(frame) == "Beta"; }));
}

TEST_F(SecondStartTest, AFolderHandedOverWhileADialogIsOpenWaitsForIt)
{
    const std::string lessons = MakeTempDir("vocarell-lessons");
    const std::string course = MakeLessonFolder(lessons, "Course", {"Alpha", "Beta"}, false);
    CMainFrame* frame = StartProgram();
    ASSERT_TRUE(frame->Library().IsFilled());

    std::string titleMeanwhile;
    {
        wxDialog dialog(frame, wxID_ANY, "Dialog");
        // Queued before ShowModal blocks, so it runs inside the dialog's own event loop.
        dialog.CallAfter(
            [&]
            {
                // A plain start only brings the window to the front.
                EXPECT_TRUE(frame->SecondStarts().Take("", ""));
                EXPECT_TRUE(frame->SecondStarts().Take(course, ""));
                // Gives a premature opening time to show in the caption.
                PumpFor(300);
                titleMeanwhile = Title(frame);
                dialog.EndModal(wxID_CANCEL);
            });
        dialog.ShowModal();
    }
    EXPECT_EQ(titleMeanwhile, "无标题 - Vocarell");
    EXPECT_TRUE(PumpUntil([&] { return Title(frame) == "Alpha"; }));

    // A start that comes once the window closes is turned away, to run by itself.
    frame->Close();
    EXPECT_FALSE(frame->SecondStarts().Take(course + "/Beta.lrc", ""));
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            // Idle processing is what deletes a closed top-level window.
            wxTheApp->ProcessIdle();
            return !m_frame;
        }));
}
