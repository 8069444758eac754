/*
 * Shows usage tips one by one and remembers where the learner stopped. ShowHelpTips opens the
 * dialog with the stored tip number and start-up choice, waits for it to close, and stores both
 * again. Inside the dialog, buttons and keys change the tip number and ShowTip then redraws both
 * text fields from it; the check box is copied into its own member when clicked and when the
 * window is closed.
 */
#include "CDialogHelp.h"

#include "CSettingsModel.h"
#include "ModalDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{
// The array size is fixed by kTipCount: an extra entry does not compile, while a missing one
// leaves a null pointer at the end. Raise the count together with the list.
const char* const kTips[CDialogHelp::kTipCount] = {
    "1.点击课文中的句子可即点即读，点击课文空白处可暂停。",
    "2.本程序需要导入带有“LRC”文件（即显示歌词的文件）的MP3才可使用。",
    "3.快捷键:“↑”上一句；“↓”下一句；“→”暂停； “←”重新读本句；“PageUp”上一课；"
    "“PageDown”下一课。",
    "4.在程序的各功能区按右键弹出不同的菜单以选择各种辅助功能。",
    "5.查找功能：查找其它课文类似的单词或句子。",
    "6.双语对照：在全课译文后加入译文（联网后可自动翻译）后才可以启用本功能。",
    "7.设置生词：将生词拖选后，点此菜单项可将生词变色。",
};
} // namespace

// The tip number is brought into 1 to kTipCount before anything else, because ShowTip uses it as
// an array index without a further check.
CDialogHelp::CDialogHelp(wxWindow* parent, int tipNumber, int showAtStart)
    : wxDialog(parent, wxID_ANY, "帮助"),
      m_tipNumber(tipNumber > kTipCount || tipNumber < 1 ? 1 : tipNumber),
      m_showAtStart(showAtStart)
{
    // Sizes in dialog units, as the dialog was drawn: 223 by 102.
    m_title = new wxTextCtrl(this, IDC_TITLE_LINE, "", wxDefaultPosition,
                             wxSize(wxDLG_UNIT(this, wxSize(209, 14))),
                             wxTE_READONLY | wxBORDER_NONE);
    // Together with the missing border this makes the read-only field look like a plain label.
    m_title->SetBackgroundColour(GetBackgroundColour());
    m_tip = new wxTextCtrl(this, IDC_TIP_TEXT, "", wxDefaultPosition,
                           wxSize(wxDLG_UNIT(this, wxSize(209, 43))),
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    m_showAtStartBox = new wxCheckBox(this, IDC_SHOW_AT_START, "启动时显示");
    m_previous = new wxButton(this, IDC_PREVIOUS_TIP, "上一条", wxDefaultPosition,
                              wxSize(wxDLG_UNIT(this, wxSize(50, 14))));
    m_next = new wxButton(this, IDC_NEXT_TIP, "下一条", wxDefaultPosition,
                          wxSize(wxDLG_UNIT(this, wxSize(59, 14))));
    m_next->SetDefault();

    const int margin = wxDLG_UNIT(this, wxSize(7, 0)).x;
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddSpacer(wxDLG_UNIT(this, wxSize(18, 0)).x);
    buttons->Add(m_showAtStartBox, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_previous, 0, wxRIGHT, wxDLG_UNIT(this, wxSize(6, 0)).x);
    buttons->Add(m_next);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_title, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin);
    sizer->Add(m_tip, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, margin);
    SetSizerAndFit(sizer);
    CentreOnParent();

    // Only 1 ticks the box. The member keeps the number it was given until ReadControls replaces
    // it with 0 or 1.
    m_showAtStartBox->SetValue(m_showAtStart == 1);
    ShowTip();
    // Stepping on is the usual action, so the keyboard starts on that button.
    m_next->SetFocus();

    m_previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PreviousTip(); });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { NextTip(); });
    m_showAtStartBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadControls(); });
    Bind(wxEVT_CHAR_HOOK, &CDialogHelp::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CDialogHelp::OnClose, this);
}

wxString CDialogHelp::Tip(int number)
{
    // Tips count from 1 and the array from 0, so tip 1 is kTips[0].
    return "\r\n" + wxString::FromUTF8(kTips[number - 1]);
}

wxString CDialogHelp::TitleLine(int number)
{
    return wxString::Format("共%d条，当前是第%d条。", kTipCount, number);
}

void CDialogHelp::PreviousTip()
{
    // Wraps round: going back from tip 1 shows tip 7.
    m_tipNumber = m_tipNumber <= 1 ? kTipCount : m_tipNumber - 1;
    ShowTip();
}

void CDialogHelp::NextTip()
{
    // Wraps the other way: after tip 7 comes tip 1.
    m_tipNumber = m_tipNumber >= kTipCount ? 1 : m_tipNumber + 1;
    ShowTip();
}

void CDialogHelp::ShowTip()
{
    // ChangeValue, unlike SetValue, sends no text event.
    m_title->ChangeValue(TitleLine(m_tipNumber));
    m_tip->ChangeValue(Tip(m_tipNumber));
}

void CDialogHelp::ReadControls()
{
    m_showAtStart = m_showAtStartBox->GetValue() ? 1 : 0;
}

// A dialog gets this event before the control that has the focus, so Escape and Enter work even
// while the tip text or the check box has the keyboard.
void CDialogHelp::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE)
    {
        // The box has been read at its last click already.
        Cancel();
        return;
    }
    // Enter shows the next tip, unless it presses the button that has the keyboard.
    const bool onButton = FindFocus() == m_previous;
    // Only the previous button needs the exception; on the next button Enter leads to NextTip
    // either way.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !onButton)
    {
        NextTip();
        return;
    }
    // Lets other keys, and Enter on the previous button, reach their control.
    event.Skip();
}

void CDialogHelp::OnClose(wxCloseEvent&)
{
    ReadControls();
    Cancel();
}

void CDialogHelp::Cancel()
{
    // EndModal is valid only while a modal loop runs. Shown any other way, the dialog is just
    // hidden and its owner still has to destroy it.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

void ShowHelpTips(wxWindow* parent, CSettingsModel& settings)
{
    const CUserSettings& values = settings.Values();
    CDialogHelp dialog(parent, values.helpCode, values.isAutoShowHelp);
    RunModalDialog(dialog, CDialogHelp::TitleLine(dialog.TipNumber()));
    // May be one past the end: after tip 7 the number 8 is stored, and the constructor turns it
    // into 1 next time.
    const int next = dialog.TipNumber() + 1;
    const int showAtStart = dialog.ShowAtStart();
    // The new values are captured as plain numbers, so the change does not depend on the dialog.
    settings.Change(
        [next, showAtStart](CUserSettings& s)
        {
            s.helpCode = next;
            s.isAutoShowHelp = showAtStart;
        });
}
