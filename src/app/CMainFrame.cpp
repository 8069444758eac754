#include "CMainFrame.h"

#include "CVocarellView.h"

#include <wx/app.h>
#include <wx/config.h>

CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, "无标题 - Vocarell", wxDefaultPosition, wxSize(1000, 700))
{
    m_view = new CVocarellView(this);
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("ApplicationLook", config->ReadLong("ApplicationLook", 210));
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // A close that arrives while the page is answering a call runs once that call is done.
    if (m_view->Bridge().IsBusy() && event.CanVeto())
    {
        event.Veto();
        m_view->Bridge().Post([this] { Close(); });
        return;
    }
    m_view->Bridge().Shutdown();
    Destroy();
    // The frame is deleted at the next idle time; a close that came from a signal rather
    // than from a window event has to wake that up itself.
    wxWakeUpIdle();
}
