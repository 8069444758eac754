#pragma once

#include <functional>
#include <string>

class wxWebView;

/// What a script run by RunPageScript gave: its value as text, or the error that stopped it.
struct PageScriptAnswer
{
    bool ok = false;
    std::string text;
};

/// Runs `script` in the page of `view` without waiting; `done` gets its answer. The answer
/// may come after the view is gone (a dialog closed with its window): then `done` is not
/// called and nothing of the view is touched, which wx's own RunScriptAsync cannot promise.
void RunPageScript(wxWebView& view, const std::string& script,
                   std::function<void(const PageScriptAnswer&)> done);
