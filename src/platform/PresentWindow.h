#pragma once

#include <string>

class wxTopLevelWindow;

/// Brings `window` to the front, shown and no longer minimised, for a start that was
/// handed over to it. `activationToken` (the desktop's startup id or activation token of
/// that start, "" if none) lets the desktop give the window the focus.
void PresentWindow(wxTopLevelWindow& window, const std::string& activationToken);
