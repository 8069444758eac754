#pragma once

#include "CWebBridge.h"
#include "WxTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxFrame;
class wxWebView;

/// One call the page made to window.external.
struct ExternalCall
{
    std::string method;
    std::vector<std::string> args;
};

/// A window.external that records every call; a test may add its own reaction.
class CRecordingHost : public IExternalObject
{
public:
    void InvokeExternal(const std::string& method, const std::vector<std::string>& args) override;

    /// The recorded calls to one method, in order.
    std::vector<ExternalCall> CallsTo(const std::string& method) const;

    std::vector<ExternalCall> calls;
    std::function<void(const ExternalCall&)> onCall;
    CWebBridge* bridge = nullptr;
};

/// Loads the real lesson page into a real web view with the real bridge. The page counts
/// as loaded once its load handler has called OpenCreateXMLConfig; the host then opens the
/// bridge as the lesson view does (without answering with a configuration).
class PageFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Calls a page function through the bridge.
    std::string Call(const std::string& functionName, const std::string& argument1 = "",
                     const std::string& argument2 = "");

    /// Evaluates a script expression in the page and returns it as a string; for looking
    /// at the DOM and driving the page as a learner would.
    std::string Eval(const std::string& expression);

    /// Sets up the web view and bridge and loads the page; `waitForLoad` waits for the
    /// load handler's call.
    void OpenPage(bool waitForLoad = true);
    void ClosePage();

    wxFrame* m_frame = nullptr;
    wxWebView* m_webView = nullptr;
    std::unique_ptr<CWebBridge> m_bridge;
    CRecordingHost m_host;
};
