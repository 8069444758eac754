#include "CDHmlDialogEX.h"

#include "CCommandTable.h"
#include "CPageScheme.h"
#include "LookUpServices.h"
#include "PageDialogs.h"
#include "RunPageScript.h"
#include "ScriptText.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/weakref.h>
#include <wx/webview.h>

namespace
{
/// A script that fills in and clicks; it answers "clicked" when the button was there.
std::string FillInScript(const std::string& text, const char* inputId, const char* buttonId)
{
    return "(function (text, inputId, buttonId) {"
           "  var input = document.getElementById(inputId);"
           "  if (input) {"
           "    input.setAttribute('value', text);"
           "    if ('value' in input) input.value = text;"
           "    input.dispatchEvent(new Event('input', {bubbles: true}));"
           "  }"
           "  var button = document.getElementById(buttonId);"
           "  if (!button) return 'absent';"
           "  button.click();"
           "  return 'clicked';"
           "})(" +
           ScriptStringLiteral(text) + ", " + ScriptStringLiteral(inputId) + ", " +
           ScriptStringLiteral(buttonId) + ")";
}

/// Whether an address may be opened in the dialog: anything but the program's own pages
/// and the learner's files.
bool MayOpen(const std::string& url)
{
    const std::string scheme =
        wxString::FromUTF8(url.substr(0, url.find(':'))).Lower().utf8_string();
    return scheme != CPageScheme::Scheme && scheme != "file";
}
} // namespace

CDHmlDialogEX::CDHmlDialogEX(wxWindow* owner)
    : wxDialog(owner, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                   wxRESIZE_BORDER | wxDIALOG_NO_PARENT)
{
    SetSize(ConvertDialogToPixels(wxSize(319, 201)));

    // The back and forward commands, where a menu bar would be on a frame.
    auto* commands = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, caption] :
         {std::make_pair(int(ID_LOOK_UP_BACK), "←"), std::make_pair(int(ID_LOOK_UP_FORWARD), "→")})
    {
        auto* button =
            new wxButton(this, CCommandTable::MenuId(id), wxString::FromUTF8(caption),
                         wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        commands->Add(button, 0, wxALL, 2);
    }
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { m_browser->GoBack(); },
        CCommandTable::MenuId(ID_LOOK_UP_BACK));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { m_browser->GoForward(); },
        CCommandTable::MenuId(ID_LOOK_UP_FORWARD));

    m_browser = wxWebView::New(this, ID_BROWSER);
    m_browser->EnableContextMenu(true);
    // A service page's script errors and dialogs never reach the learner.
    m_dialogHandler = SilencePageDialogs(*m_browser);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(commands, 0, wxLEFT, 4);
    sizer->Add(m_browser, 1, wxEXPAND);
    SetSizer(sizer);

    Bind(wxEVT_CLOSE_WINDOW, &CDHmlDialogEX::OnClose, this);
    m_browser->Bind(wxEVT_WEBVIEW_LOADED, &CDHmlDialogEX::OnLoaded, this);
    m_browser->Bind(wxEVT_WEBVIEW_ERROR,
                    [this](wxWebViewEvent& event) { m_failedUrl = event.GetURL().utf8_string(); });
    m_browser->Bind(wxEVT_WEBVIEW_NAVIGATING,
                    [](wxWebViewEvent& event)
                    {
                        if (!MayOpen(event.GetURL().utf8_string()))
                        {
                            wxLogWarning("The look-up page may not open %s", event.GetURL());
                            event.Veto();
                        }
                    });
    // A link that would open a new window opens here instead.
    m_browser->Bind(wxEVT_WEBVIEW_NEWWINDOW,
                    [this](wxWebViewEvent& event)
                    {
                        if (MayOpen(event.GetURL().utf8_string()))
                            m_browser->LoadURL(event.GetURL());
                    });
    m_translationTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ReadTranslation(); });
}

CDHmlDialogEX::~CDHmlDialogEX()
{
    m_translationTimer.Stop();
}

void CDHmlDialogEX::ShowOn(const std::string& url, bool hidden)
{
    if (hidden)
        Hide();
    else
    {
        // Sized to the screen as well, for a desktop that does not maximize windows.
        const int display = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
        SetSize(wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea());
        Show();
        Maximize();
        Raise();
    }
    m_failedUrl.clear();
    m_browser->LoadURL(wxString::FromUTF8(url));
}

void CDHmlDialogEX::FillIn(const LookUpPage& page, const std::string& text, bool readTranslation)
{
    RunPageScript(*m_browser, FillInScript(text, page.inputId, page.buttonId),
                  [this, readTranslation](const PageScriptAnswer& answer)
                  {
                      if (readTranslation && answer.ok && answer.text == "clicked")
                          m_translationTimer.StartOnce(TRANSLATION_WAIT_MS);
                  });
}

void CDHmlDialogEX::OnLoaded(wxWebViewEvent& event)
{
    // A load that a newer one cut short ends as well, reported with the newer one's
    // address; a load that failed is followed by WebKit's error page at its address.
    const std::string url = event.GetURL().utf8_string();
    if (url == m_failedUrl || IsLoadingPage(*m_browser))
        return;
    if (onPageLoaded)
        onPageLoaded(url);
}

void CDHmlDialogEX::ReadTranslation()
{
    m_translationTimer.Stop();
    RunPageScript(*m_browser,
                  "(function () { var result = document.getElementById(" +
                      ScriptStringLiteral(kTranslationResultId) +
                      "); return result ? '1' + result.innerText : '0'; })()",
                  [this](const PageScriptAnswer& answer)
                  {
                      // No result element: the translation is lost, and the page stays as
                      // it is.
                      if (!answer.ok || answer.text.empty() || answer.text[0] != '1')
                          return;
                      if (onTranslation)
                          onTranslation(answer.text.substr(1));
                      m_browser->LoadURL("about:blank");
                  });
}

void CDHmlDialogEX::OnClose(wxCloseEvent&)
{
    m_browser->LoadURL("about:blank");
    Hide();
}

namespace
{
wxWeakRef<CDHmlDialogEX>& Instance()
{
    static wxWeakRef<CDHmlDialogEX> instance;
    return instance;
}
} // namespace

CDHmlDialogEX& ShowLookUpDialog(wxWindow* parent, const LookUpDialogContext& context)
{
    wxWeakRef<CDHmlDialogEX>& instance = Instance();
    if (!instance)
        instance = new CDHmlDialogEX(parent);
    instance->onPageLoaded = context.onPageLoaded;
    instance->onTranslation = context.onTranslation;
    instance->ShowOn(context.url, context.hidden);
    return *instance;
}

CDHmlDialogEX* LookUpDialogInstance()
{
    return Instance().get();
}
