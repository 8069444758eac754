#pragma once

#include "CMainFrame.h"

#include <gtest/gtest.h>
#include <wx/treebase.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

/// A real main frame, shown, on a temporary program directory and with no stored layout.
class FrameFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Creates a frame without showing it or running the event loop, so that nothing the
    /// page sets at its load has happened yet.
    CMainFrame* CreateFrame();
    /// Shows the frame made by CreateFrame() and waits until its panes have their sizes.
    void ShowFrame();
    /// Creates and shows a frame and waits until its panes have their sizes.
    CMainFrame* OpenFrame();
    /// Opens a frame, waits until the page has reported the configuration and forgets the
    /// message boxes shown so far.
    CMainFrame* StartProgram();
    /// Closes the frame the way the user does and waits until it is gone.
    void CloseFrame();
    /// Forgets every stored placement, layout and look.
    static void ForgetStoredLayout();

    /// A lesson's LRC text: a title tag and four sentences two seconds apart.
    static std::string LessonLyric(const std::string& title);
    static void WriteFile(const std::string& path, const std::string& bytes);
    /// A folder of lessons (each an LRC and, when `withRecordings`, the sample's MP3).
    static std::string MakeLessonFolder(const std::string& parent, const std::string& name,
                                        const std::vector<std::string>& titles,
                                        bool withRecordings);
    /// A folder of lessons that take a while to search through: the first lesson is an
    /// ordinary one (a title tag and four sentences), each other a link to one long lyric
    /// file beside the folder that holds nothing a test looks for.
    static std::string MakeLongLessonFolder(const std::string& parent, const std::string& name,
                                            const std::vector<std::string>& titles);
    /// The child of `parent` in the library tree that shows `text`.
    wxTreeItemId FindItem(const wxTreeItemId& parent, const std::string& text);
    /// Selects lesson `title` of the library's last folder, which opens it.
    void Open(const std::string& title);
    /// Evaluates a JavaScript expression in the lesson page and returns its value as text.
    std::string Eval(const std::string& expression);

    wxWeakRef<CMainFrame> m_frame;
    /// How often the frame asked for a folder to import.
    int m_folderPrompts = 0;
};
