#pragma once

class wxWindow;

/// Shows the About box modally.
void ShowAboutDialog(wxWindow* parent);
