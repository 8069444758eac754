/*
 * Shows the practice charts by handing data to a script in a page of the program's own. Data and
 * page can arrive in either order: ShowData() keeps the data and draws at once if the page is
 * loaded, otherwise OnLoaded() draws it. Closing hides the dialog, so the loaded page serves the
 * next call. One dialog is shared through a weak reference.
 */
#include "CPracticeChartDialog.h"

#include "CPageScheme.h"
#include "PageDialogs.h"
#include "RunPageScript.h"
#include "ScriptText.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/weakref.h>
#include <wx/webview.h>

CPracticeChartDialog::CPracticeChartDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("学习记录"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX)
{
    SetSize(FromDIP(wxSize(760, 720)));
    m_browser = wxWebView::New(this, wxID_ANY);
    m_browser->EnableContextMenu(false);
    m_dialogHandler = SilencePageDialogs(*m_browser);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_browser, 1, wxEXPAND);
    SetSizer(sizer);

    m_browser->Bind(wxEVT_WEBVIEW_LOADED, &CPracticeChartDialog::OnLoaded, this);
    // The page is the program's own and stays so: it opens nothing else.
    m_browser->Bind(wxEVT_WEBVIEW_NAVIGATING,
                    [](wxWebViewEvent& event)
                    {
                        if (CPageScheme::FileNameOf(event.GetURL().utf8_string()) !=
                            "progress.html")
                            event.Veto();
                    });
    m_browser->Bind(wxEVT_WEBVIEW_NEWWINDOW, [](wxWebViewEvent&) {});
    // The event is not skipped, so the dialog outlives its closing with m_loaded still set.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
    m_browser->LoadURL(wxString::FromUTF8(CPageScheme::UrlOf("progress.html")));
}

CPracticeChartDialog::~CPracticeChartDialog() = default;

void CPracticeChartDialog::ShowData(const std::string& data)
{
    m_data = data;
    m_drawn = false;
    Show();
    Raise();
    if (m_loaded)
        Draw();
}

void CPracticeChartDialog::Draw()
{
    // The data goes in as a script string literal, so quotes or line breaks in it cannot end the
    // string early.
    RunPageScript(*m_browser, "ShowPracticeCharts(" + ScriptStringLiteral(m_data) + ", '')",
                  [this](const PageScriptAnswer& answer)
                  {
                      // A script that ran but answered anything other than "1" leaves m_drawn
                      // false without a warning; onAnswered is called either way.
                      m_drawn = answer.ok && answer.text == "1";
                      if (!answer.ok)
                          wxLogWarning("The progress charts could not be drawn: %s",
                                       wxString::FromUTF8(answer.text));
                      if (onAnswered)
                          onAnswered();
                  });
}

void CPracticeChartDialog::OnLoaded(wxWebViewEvent& event)
{
    if (CPageScheme::FileNameOf(event.GetURL().utf8_string()) != "progress.html" ||
        IsLoadingPage(*m_browser))
        return;
    m_loaded = true;
    // Empty while ShowData() has not been called yet; that call then does the drawing.
    if (!m_data.empty())
        Draw();
}

namespace
{
// The weak reference turns null when the dialog is destroyed, also when its parent destroys it, so
// no stale pointer is returned.
wxWeakRef<CPracticeChartDialog>& Instance()
{
    static wxWeakRef<CPracticeChartDialog> instance;
    return instance;
}
} // namespace

CPracticeChartDialog& ShowPracticeChartDialog(wxWindow* parent, const std::string& data)
{
    wxWeakRef<CPracticeChartDialog>& instance = Instance();
    // A dialog belonging to another parent is not reused. Deleting it clears the weak reference,
    // and the next test then creates a new one.
    if (instance && instance->GetParent() != parent)
        delete instance.get();
    if (!instance)
        instance = new CPracticeChartDialog(parent);
    instance->ShowData(data);
    return *instance;
}

CPracticeChartDialog* PracticeChartDialogInstance()
{
    return Instance().get();
}
