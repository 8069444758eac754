#pragma once

// The main frame the frame benchmarks measure through.

#include "CFileView.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "CViewTree.h"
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

/// The library tree's item of the lesson folder shown as `name`; not IsOk() when there is
/// none.
inline wxTreeItemId BenchFolderItem(CMainFrame& frame, const wxString& name)
{
    CViewTree& tree = *frame.LibraryPane()->Tree();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
         item = tree.GetNextChild(tree.GetRootItem(), cookie))
        if (tree.GetItemText(item) == name)
            return item;
    return wxTreeItemId();
}

/// Opens the first lesson of the folder shown as `name`, as a click on it in the library
/// does.
inline void SelectFirstBenchLesson(CMainFrame& frame, const wxString& name)
{
    const wxTreeItemId folder = BenchFolderItem(frame, name);
    if (!folder.IsOk())
        return;
    CViewTree& tree = *frame.LibraryPane()->Tree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId lesson = tree.GetFirstChild(folder, cookie);
    if (lesson.IsOk())
        tree.SelectItem(lesson);
}
