#pragma once

#include <wx/defs.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

/// The program's one way to show a message box. A box without a caption of its own is
/// titled with the application title "Vocarell".
///
/// The presenter can be replaced: tests capture the boxes instead of showing them, and
/// an unattended run (VOCARELL_MESSAGE_LOG) writes them to a file and answers OK or Yes;
/// the program's own modal dialogs are written there too, and cancelled.
class CMessageBox
{
public:
    using Presenter = std::function<int(const wxString& text, const wxString& caption, long style)>;

    /// Shows a box and returns wxOK, wxYES, wxNO or wxCANCEL as wxMessageBox does.
    static int Show(const wxString& text, const wxString& caption = AppTitle(),
                    long style = wxOK | wxCENTRE, wxWindow* parent = nullptr);

    /// A notice or refusal: titled "提示", information icon.
    static void Notice(const wxString& text, wxWindow* parent = nullptr);

    /// Replaces how boxes are shown; an empty presenter restores the real boxes.
    static void SetPresenter(Presenter presenter);

    /// Installs the unattended presenter when VOCARELL_MESSAGE_LOG names a file: each box is
    /// written to that file, and answered at once, or shown as well when
    /// VOCARELL_MESSAGE_BOXES is "show".
    static void UseLogFromEnvironment();

    static wxString AppTitle() { return "Vocarell"; }

private:
    /// The real box, its buttons named in Chinese.
    static int ShowBox(const wxString& text, const wxString& caption, long style, wxWindow* parent);
};
