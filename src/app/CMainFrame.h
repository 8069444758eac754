#pragma once

#include <wx/frame.h>

class CVocarellView;

/// The program's one top-level window: it carries the lesson view and decides what is
/// saved, and in which order, when it closes.
class CMainFrame : public wxFrame
{
public:
    CMainFrame();

    CVocarellView* View() const { return m_view; }

private:
    void OnClose(wxCloseEvent& event);

    CVocarellView* m_view = nullptr;
};
