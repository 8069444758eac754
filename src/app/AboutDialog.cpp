/*
 * Shows a modal box with the program's name and version, a short description and the licence text.
 * A local dialog class builds its controls in its constructor, stacked in one vertical sizer; the
 * public function creates the dialog and blocks until the user closes it.
 */
#include "AboutDialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
const char* const kLicences =
    "Vocarell 以 MIT 许可证发布。\n"
    "Vocarell is released under the MIT licence.\n"
    "\n"
    "它使用以下程序库 / It uses these libraries:\n"
    "  wxWidgets — wxWindows Library Licence 3.1\n"
    "  GTK 3 — GNU LGPL 2.1 or later\n"
    "  WebKitGTK — GNU LGPL 2.1 or later and BSD licences\n"
    "  libmpv — GNU GPL 2 or later, as Debian builds it\n"
    "  FFmpeg (through libmpv) — GNU GPL 2 or later, as Debian builds it\n"
    "  nlohmann/json — MIT licence\n"
    "\n"
    "Because libmpv is built under the GPL, the program as built from these libraries is "
    "distributed under the terms of the GNU GPL 2 or later.";

class CAboutDlg : public wxDialog
{
public:
    explicit CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "关于 Vocarell")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* title = new wxStaticText(this, wxID_ANY, "Vocarell " VOCARELL_VERSION);
        title->SetFont(title->GetFont().Bold().Scaled(1.4f));
        sizer->Add(title, 0, wxALL, 12);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "点读学习播放器：点击句子即可朗读，\n"
                                    "可设置重复次数、间隔时间与自动下一句。"),
                   0, wxLEFT | wxRIGHT, 12);
        // The proportion of 1 gives this field the height the other rows leave over. Its text
        // scrolls, so 180 pixels need not hold the whole notice.
        m_licences =
            new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(kLicences), wxDefaultPosition,
                           wxSize(440, 180), wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
        sizer->Add(m_licences, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
        sizer->Add(CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_RIGHT, 12);
        // The stock label is English unless wx's own translations are installed.
        if (wxWindow* ok = FindWindow(wxID_OK))
            ok->SetLabel(wxString::FromUTF8("确定"));
        // Comes after the last row and the new OK label, since the fitted size is worked out from
        // both; centring then uses that size.
        SetSizerAndFit(sizer);
        CentreOnParent();
    }

private:
    wxTextCtrl* m_licences = nullptr;
};
} // namespace

void ShowAboutDialog(wxWindow* parent)
{
    // A local object is enough, as ShowModal() returns only once the dialog is closed.
    CAboutDlg dialog(parent);
    dialog.ShowModal();
}
