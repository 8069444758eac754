#pragma once

// The main frame the frame benchmarks measure through.

#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "CVocarellView.h"
#include "WxTest.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <string>

/// Shows a main frame that never asks for a folder, and waits until its page has loaded
/// and the start has settled; `loaded` tells whether the page came.
inline CMainFrame* OpenBenchFrame(bool& loaded)
{
    auto* frame = new CMainFrame();
    frame->Library().chooseFolder = [](const std::string&) { return std::string(); };
    frame->Show();
    loaded = PumpUntil([&] { return frame->View()->Bridge().IsPageLoaded(); });
    PumpFor(300);
    return frame;
}

/// Closes the frame as the user does and waits until it is gone.
inline void CloseBenchFrame(wxWeakRef<CMainFrame>& frame)
{
    frame->Close();
    PumpUntil(
        [&]
        {
            wxTheApp->ProcessIdle();
            return !frame;
        });
}
