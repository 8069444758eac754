#pragma once

#include <wx/string.h>

#include <functional>

class wxDialog;

/// The program's one way to run a dialog of its own modally. As with message boxes, how
/// it runs can be replaced: tests drive the real dialog instead of waiting for a click,
/// and an unattended run (VOCARELL_MESSAGE_LOG) writes the dialog's caption and `summary`
/// to the log and cancels the dialog at once, or shows it as well when
/// VOCARELL_MESSAGE_BOXES is "show".
using ModalRunner = std::function<int(wxDialog& dialog, const wxString& summary)>;

/// Runs `dialog` and returns its end code.
int RunModalDialog(wxDialog& dialog, const wxString& summary);

/// Replaces how dialogs run; an empty runner restores ShowModal().
void SetModalRunner(ModalRunner runner);
