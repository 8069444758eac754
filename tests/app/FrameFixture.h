#pragma once

#include "CMainFrame.h"

#include <gtest/gtest.h>
#include <wx/weakref.h>

/// A real main frame, shown, on a temporary program directory and with no stored layout.
class FrameFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Creates and shows a frame and waits until its panes have their sizes.
    CMainFrame* OpenFrame();
    /// Closes the frame the way the user does and waits until it is gone.
    void CloseFrame();
    /// Forgets every stored placement, layout and look.
    static void ForgetStoredLayout();

    wxWeakRef<CMainFrame> m_frame;
    /// How often the frame asked for a folder to import.
    int m_folderPrompts = 0;
};
