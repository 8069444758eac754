/*
 * Opens the lesson page in a web view and records what the page calls. The bridge joins the two
 * sides: calls from the page reach the recording host, and tests reach the page through
 * CallScript. The page's call to OpenCreateXMLConfig makes the host mark the bridge as loaded, and
 * that is what OpenPage waits for.
 */
#include "PageFixture.h"

#include "CVocarellView.h"

#include <webkit2/webkit2.h>
#include <wx/frame.h>
#include <wx/webview.h>

void CRecordingHost::InvokeExternal(const std::string& method, const std::vector<std::string>& args)
{
    calls.push_back({method, args});
    // The pointer is null while no page is open; such a call is recorded and nothing more.
    if (method == "OpenCreateXMLConfig" && bridge)
        bridge->SetPageLoaded();
    if (onCall)
        onCall(calls.back());
}

std::vector<ExternalCall> CRecordingHost::CallsTo(const std::string& method) const
{
    std::vector<ExternalCall> found;
    for (const ExternalCall& call : calls)
    {
        if (call.method == method)
            found.push_back(call);
    }
    return found;
}

namespace
{
// Evaluates test expressions in the page's global scope.
const char* const TestEvalScript = R"(
window.__testEval = function (code) {
    var value = (0, eval)(code);
    return value === undefined ? "undefined" : String(value);
};)";

} // namespace

void PageFixture::SetUp()
{
    ClearMessages();
    OpenPage();
}

void PageFixture::TearDown()
{
    ClosePage();
}

void PageFixture::OpenPage(bool waitForLoad)
{
    m_frame = new wxFrame(nullptr, wxID_ANY, "page test", wxDefaultPosition, wxSize(800, 600));
    m_webView = wxWebView::New(m_frame, wxID_ANY);
    m_bridge = std::make_unique<CWebBridge>(m_webView, m_host, CVocarellView::ExternalMethods(),
                                            "/opt/Tools/");
    m_host.bridge = m_bridge.get();

    auto* webView = WEBKIT_WEB_VIEW(m_webView->GetNativeBackend());
    // Has to be added before LoadPage: injection at document start defines __testEval before the
    // page's own scripts run.
    WebKitUserScript* script =
        webkit_user_script_new(TestEvalScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(webView),
                                           script);
    webkit_user_script_unref(script);

    m_frame->Show();
    m_bridge->LoadPage();
    if (waitForLoad)
    {
        // A failed assertion only leaves this function; the frame and bridge stay for ClosePage to
        // destroy.
        ASSERT_TRUE(PumpUntil([this] { return m_bridge->IsPageLoaded(); }))
            << "the page's load handler never called OpenCreateXMLConfig";
    }
}

void PageFixture::ClosePage()
{
    // The host lets go first so that it holds no dangling pointer. The bridge follows while its
    // web view still exists, since deleting the frame deletes that child window too.
    m_host.bridge = nullptr;
    m_bridge.reset();
    delete m_frame;
    m_frame = nullptr;
    m_webView = nullptr;
}

std::string PageFixture::Call(const std::string& functionName, const std::string& argument1,
                              const std::string& argument2)
{
    return m_bridge->CallScript(argument1, argument2, functionName);
}

std::string PageFixture::Eval(const std::string& expression)
{
    return m_bridge->CallScript(expression, "", "__testEval");
}
