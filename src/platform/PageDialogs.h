#pragma once

class wxWebView;

/// Keeps a page's alert(), confirm() and prompt() from ever showing a dialog: each is
/// answered at once as if dismissed (confirm false, prompt no text) and noted in the log.
/// Returns the id of the signal handler, to disconnect it from the native web view.
unsigned long SilencePageDialogs(wxWebView& view);

/// Whether the web view is loading a page: a load that ends while this is true was
/// replaced by a newer one.
bool IsLoadingPage(wxWebView& view);
