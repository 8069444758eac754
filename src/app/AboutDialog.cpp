#include "AboutDialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
class CAboutDlg : public wxDialog
{
public:
    explicit CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "关于 Vocarell")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* title = new wxStaticText(this, wxID_ANY, "Vocarell 1.0");
        title->SetFont(title->GetFont().Bold().Scaled(1.4f));
        sizer->Add(title, 0, wxALL, 12);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "点读学习播放器：点击句子即可朗读，\n"
                                    "可设置重复次数、间隔时间与自动下一句。"),
                   0, wxLEFT | wxRIGHT, 12);
        sizer->Add(CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_RIGHT, 12);
        SetSizerAndFit(sizer);
        CentreOnParent();
    }
};
} // namespace

void ShowAboutDialog(wxWindow* parent)
{
    CAboutDlg dialog(parent);
    dialog.ShowModal();
}
