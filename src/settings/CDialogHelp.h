#pragma once

#include <wx/dialog.h>

class CSettingsModel;
class wxButton;
class wxCheckBox;
class wxKeyEvent;
class wxTextCtrl;

/// Seven short usage tips, one at a time, with buttons to step through them and a box
/// that decides whether a tip is shown when the program starts.
class CDialogHelp : public wxDialog
{
public:
    enum
    {
        IDC_SHOW_AT_START = 1001,
        IDC_TIP_TEXT = 1011,
        IDC_PREVIOUS_TIP = 1021,
        IDC_NEXT_TIP = 1022,
        IDC_TITLE_LINE = 1024,
    };
    static constexpr int kTipCount = 7;

    /// Starts at tip `tipNumber`: one past the last tip starts again at the first, and so
    /// does a number below 1. `showAtStart` is 1 when a tip is shown at start.
    CDialogHelp(wxWindow* parent, int tipNumber, int showAtStart);

    /// The tip shown, 1 to 7.
    int TipNumber() const { return m_tipNumber; }
    /// The box as last read: 1 when ticked.
    int ShowAtStart() const { return m_showAtStart; }

    void PreviousTip();
    void NextTip();

    /// Tip `number` (1 to 7) as shown, beginning with its line break.
    static wxString Tip(int number);
    /// "共7条，当前是第N条。"
    static wxString TitleLine(int number);

    wxTextCtrl* TitleText() const { return m_title; }
    wxTextCtrl* TipText() const { return m_tip; }
    wxCheckBox* ShowAtStartBox() const { return m_showAtStartBox; }
    wxButton* PreviousButton() const { return m_previous; }
    wxButton* NextButton() const { return m_next; }

private:
    void ShowTip();
    void ReadControls();
    void Cancel();
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);

    int m_tipNumber;
    int m_showAtStart;
    wxTextCtrl* m_title = nullptr;
    wxTextCtrl* m_tip = nullptr;
    wxCheckBox* m_showAtStartBox = nullptr;
    wxButton* m_previous = nullptr;
    wxButton* m_next = nullptr;
};

/// Shows the tips modally from the learner's next tip, then keeps what the learner left:
/// the next tip is the one after the last shown, whatever closed the dialog, and the box
/// decides whether a tip is shown at the next start.
void ShowHelpTips(wxWindow* parent, CSettingsModel& settings);
