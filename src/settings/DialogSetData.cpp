/*
 * Builds and runs a modeless window that edits the learner's settings in place. An event from a
 * control leads to a step, commit or choice method, which writes the new value through
 * CSettingsModel::Change and then, where the shown text can differ, writes it back into the field.
 * Number fields with a spin are read-only views of int members, while typed fields are parsed or
 * trimmed when they lose the keyboard, on Enter and on closing. ShowCurrentValues goes the other
 * way and must run before the window is used, since the constructor leaves the controls empty. One
 * weak reference at file level holds the single dialog, so it turns null when the parent window
 * destroys it.
 */
#include "DialogSetData.h"

#include "CSettingsModel.h"
#include "PassSpeeds.h"
#include "PauseFactor.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gbsizer.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace
{
/// A spin button's own value starts far from both ends of its range, so that it always
/// reports a step and the dialog alone decides what a step does.
constexpr int kSpinRest = 0;
// The range runs this far to both sides of kSpinRest, so a fresh spin has a million steps free in
// either direction, far more than the 99 or fewer values a setting can take.
constexpr int kSpinReach = 1000000;

/// A list of speeds as the field shows it: "0.75, 1, 1.25"; a stored text that does not
/// read is shown as it is.
wxString ShownPassSpeeds(const std::string& stored)
{
    // The text is parsed and written out again rather than patched, so the spacing shown does not
    // depend on how the stored text was spaced.
    const PassSpeedsReading reading = ReadPassSpeeds(stored);
    if (!reading.Ok())
        return wxString::FromUTF8(stored);
    wxString shown = wxString::FromUTF8(PassSpeedsText(reading.speeds));
    shown.Replace(",", ", ");
    return shown;
}

// Holds the dialog without owning it. wxWeakRef clears itself when the tracked window is
// destroyed, so a dialog deleted along with its parent leaves null here and not a dangling
// pointer.
wxWeakRef<DialogSetData>& Instance()
{
    static wxWeakRef<DialogSetData> instance;
    return instance;
}
} // namespace

// Keeps a reference to the settings, not a copy, so the model must outlive the dialog. No setting
// is read here; ShowCurrentValues fills the controls.
DialogSetData::DialogSetData(wxWindow* parent, CSettingsModel& settings,
                             std::function<void()> showPanes)
    : wxDialog(parent, wxID_ANY, "Dialog"), m_settings(settings), m_showPanes(std::move(showPanes))
{
    // Must come first: the control pointers are null until this returns, and every Bind on a
    // control below goes through one of them.
    BuildControls();

    // Only the direction of a spin event is used. The number the spin itself holds is ignored, and
    // the step method decides whether the setting moves.
    m_repeatSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { StepRepeatCount(true); });
    m_repeatSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { StepRepeatCount(false); });
    m_pauseSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { StepPauseSeconds(true); });
    m_pauseSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { StepPauseSeconds(false); });
    m_pauseFactorSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { StepPauseFactor(true); });
    m_pauseFactorSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { StepPauseFactor(false); });
    // The arrow keys step the value of the field that has the keyboard.
    StepOnArrowKeys(m_repeatEdit, &DialogSetData::StepRepeatCount);
    StepOnArrowKeys(m_pauseEdit, &DialogSetData::StepPauseSeconds);
    StepOnArrowKeys(m_pauseFactorEdit, &DialogSetData::StepPauseFactor);
    m_pauseFactorBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnPauseFactorBox(); });
    // Leaving the field commits it. The event is skipped so that the native control still does its
    // own focus handling, which wxWidgets expects of focus handlers; the same holds for the three
    // typed fields below.
    m_passSpeedsEdit->Bind(wxEVT_KILL_FOCUS,
                           [this](wxFocusEvent& event)
                           {
                               CommitPassSpeeds();
                               event.Skip();
                           });
    m_takesLimitEdit->Bind(wxEVT_KILL_FOCUS,
                           [this](wxFocusEvent& event)
                           {
                               CommitTakesLimit();
                               event.Skip();
                           });
    m_speechVoiceEdit->Bind(wxEVT_KILL_FOCUS,
                            [this](wxFocusEvent& event)
                            {
                                CommitSpeechVoice();
                                event.Skip();
                            });
    m_dictionaryFolderEdit->Bind(wxEVT_KILL_FOCUS,
                                 [this](wxFocusEvent& event)
                                 {
                                     CommitDictionaryFolder();
                                     event.Skip();
                                 });
    m_autoNextBox->Bind(wxEVT_CHECKBOX,
                        [this](wxCommandEvent&)
                        {
                            const bool autoNext = m_autoNextBox->GetValue();
                            m_settings.Change([autoNext](CUserSettings& s)
                                              { s.autoNext = autoNext; });
                        });
    // Both buttons share one handler, which reads the state of the pair instead of being told
    // which one was pressed.
    m_white->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnBackground(); });
    m_grey->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnBackground(); });
    m_contentFont->Bind(wxEVT_COMBOBOX,
                        [this](wxCommandEvent&) { OnFontChosen(m_contentFont, true); });
    m_notesFont->Bind(wxEVT_COMBOBOX,
                      [this](wxCommandEvent&) { OnFontChosen(m_notesFont, false); });
    m_showPanesButton->Bind(wxEVT_BUTTON,
                            [this](wxCommandEvent&)
                            {
                                // An empty std::function throws when called, so a dialog made
                                // without this callback has a button that does nothing.
                                if (m_showPanes)
                                    m_showPanes();
                            });
    // The char hook reaches the dialog before the focused control gets the key, so Enter and
    // Escape work from inside a text field too.
    Bind(wxEVT_CHAR_HOOK, &DialogSetData::OnCharHook, this);
    // Closing only hides: every change has reached the settings already, but for typed
    // speeds, which go there now.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Leave(); });
}

// Gives a field the same steps as its spin. Up and Down are not skipped, so the text control does
// not also move its caret; other keys are passed on, which keeps Tab and copying working.
void DialogSetData::StepOnArrowKeys(wxTextCtrl* field, void (DialogSetData::*step)(bool up))
{
    field->Bind(wxEVT_KEY_DOWN,
                [this, step](wxKeyEvent& event)
                {
                    if (event.GetKeyCode() == WXK_UP || event.GetKeyCode() == WXK_DOWN)
                        (this->*step)(event.GetKeyCode() == WXK_UP);
                    else
                        event.Skip();
                });
}

// Creates the controls first and lays them out afterwards. wxWidgets takes the default tab order
// from the order of creation among siblings, so moving a creation line also moves that control in
// the tab order.
void DialogSetData::BuildControls()
{
    // Dialog units scale with the dialog's font, so the sizes given in them grow along with the
    // text.
    const auto units = [this](int x, int y) { return wxDLG_UNIT(this, wxSize(x, y)); };
    const auto spin = [this](int id)
    {
        auto* button = new wxSpinButton(this, id, wxDefaultPosition, wxDefaultSize,
                                        wxSP_VERTICAL | wxSP_ARROW_KEYS);
        button->SetRange(-kSpinReach, kSpinReach);
        button->SetValue(kSpinRest);
        return button;
    };
    const auto field = [this, &units](int id)
    {
        // Read-only, because the step methods work from the int members and never parse this text.
        return new wxTextCtrl(this, id, "", wxDefaultPosition, units(31, 15),
                              wxTE_READONLY | wxTE_CENTRE);
    };
    // The value rows share their columns, so that the fields stand one above another:
    // a label (or a box), the field, its spin and its unit.
    auto* values = new wxGridBagSizer(FromDIP(8), 0);
    // Fills columns 0 to 3 of one row. The spin is expanded so that it takes the height of the
    // field beside it.
    const auto valueRow = [this, values](int row, wxWindow* label, wxTextCtrl* edit,
                                         wxSpinButton* button, const char* unit)
    {
        values->Add(label, wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                    wxDLG_UNIT(this, wxSize(3, 0)).x);
        values->Add(edit, wxGBPosition(row, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        values->Add(button, wxGBPosition(row, 2), wxDefaultSpan, wxEXPAND);
        values->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(unit)),
                    wxGBPosition(row, 3), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxLEFT,
                    wxDLG_UNIT(this, wxSize(2, 0)).x);
    };
    const auto label = [this](const char* text)
    { return new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text)); };
    // The sizes 8 to 30 in ascending order; the field is editable, but only a size
    // chosen from the list changes anything.
    const auto fontList = [&units](wxWindow* parent, int id)
    {
        // Both ends are included, which gives 23 entries from 8 to 30.
        wxArrayString sizes;
        for (int size = kSmallestFont; size <= kLargestFont; ++size)
            sizes.Add(wxString::Format("%d", size));
        return new wxComboBox(parent, id, "", wxDefaultPosition, wxSize(units(24, 12).x * 2, -1),
                              sizes, wxCB_DROPDOWN);
    };

    m_repeatEdit = field(IDC_REPEAT_COUNT);
    m_repeatSpin = spin(IDC_REPEAT_SPIN);
    m_pauseEdit = field(IDC_PAUSE_SECONDS);
    m_pauseSpin = spin(IDC_PAUSE_SPIN);
    m_autoNextBox = new wxCheckBox(this, IDC_AUTO_NEXT, "自动进入下一句");
    m_pauseFactorBox = new wxCheckBox(this, IDC_PAUSE_FACTOR_BOX, "间隔按句长");
    m_pauseFactorEdit = field(IDC_PAUSE_FACTOR);
    m_pauseFactorSpin = spin(IDC_PAUSE_FACTOR_SPIN);
    m_passSpeedsEdit = new wxTextCtrl(this, IDC_PASS_SPEEDS, "", wxDefaultPosition, units(76, 15));
    m_passSpeedsEdit->SetHint("如 0.75, 1, 1.25");
    m_passSpeedsEdit->SetToolTip("每遍的播放速度，用逗号或空格隔开；第一遍用第一个速度，"
                                 "遍数多于速度时用最后一个。留空则每遍都用状态栏的速度。");
    // Without auto-resize a new message leaves the label's size alone; the width comes from
    // wxEXPAND in the left column. A message too long for it can be read in the tooltip that
    // ShowPassSpeedsProblem sets.
    m_passSpeedsProblem = new wxStaticText(this, IDC_PASS_SPEEDS_PROBLEM, "", wxDefaultPosition,
                                           wxDefaultSize, wxST_NO_AUTORESIZE);
    m_passSpeedsProblem->SetForegroundColour(wxColour(200, 0, 0));
    m_takesLimitEdit =
        new wxTextCtrl(this, IDC_TAKES_LIMIT, "", wxDefaultPosition, units(31, 15), wxTE_CENTRE);
    m_takesLimitEdit->SetToolTip("所有课的录音合计最多占用的空间；超出时先删除最早的录音");
    m_takesLimitProblem = new wxStaticText(this, IDC_TAKES_LIMIT_PROBLEM, "");
    m_takesLimitProblem->SetForegroundColour(wxColour(200, 0, 0));
    m_speechVoiceEdit =
        new wxTextCtrl(this, IDC_SPEECH_VOICE, "", wxDefaultPosition, units(76, 15));
    m_speechVoiceEdit->SetHint("自动（按课文的语言）");
    m_speechVoiceEdit->SetToolTip("按录音给课文定时所用的 espeak-ng 语音，如 en-us、cmn、de；"
                                  "留空则按课文的文字自动选择。");
    m_dictionaryFolderEdit =
        new wxTextCtrl(this, IDC_DICTIONARY_FOLDER, "", wxDefaultPosition, units(76, 15));
    m_dictionaryFolderEdit->SetHint("无（只用系统的词典）");
    m_dictionaryFolderEdit->SetToolTip("存放 StarDict 或 dictd 词典的文件夹，双击单词查词时"
                                       "与系统的词典一起查；留空则只用系统的词典。");

    // Room around the dialog's edge, inside the group box and between rows, so that no
    // label touches a border.
    const int edge = FromDIP(12);
    const int inner = FromDIP(8);
    const int gap = FromDIP(8);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "背景色和字体");
    wxStaticBox* box = group->GetStaticBox();
    // wxRB_GROUP starts a group and the next radio button created joins it, so the grey button has
    // to follow directly for the two to exclude each other.
    m_white =
        new wxRadioButton(box, IDC_WHITE, "白色", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_grey = new wxRadioButton(box, IDC_GREY, "灰色");
    auto* colours = new wxBoxSizer(wxHORIZONTAL);
    colours->Add(m_white, 0, wxRIGHT, units(12, 0).x);
    colours->Add(m_grey);
    group->Add(colours, 0, wxLEFT | wxRIGHT | wxTOP, inner);

    auto* fonts = new wxBoxSizer(wxHORIZONTAL);
    m_contentFont = fontList(box, IDC_CONTENT_FONT);
    m_notesFont = fontList(box, IDC_NOTES_FONT);
    fonts->Add(new wxStaticText(box, wxID_ANY, "正文"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
               units(2, 0).x);
    fonts->Add(m_contentFont, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    fonts->Add(new wxStaticText(box, wxID_ANY, "备注"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
               units(2, 0).x);
    fonts->Add(m_notesFont, 0, wxALIGN_CENTER_VERTICAL);
    group->Add(fonts, 0, wxALL, inner);

    m_showPanesButton =
        new wxButton(this, IDC_SHOW_PANES, "显示面板", wxDefaultPosition, units(79, 14));

    valueRow(0, label("朗读次数"), m_repeatEdit, m_repeatSpin, "次");
    valueRow(1, label("间隔时间"), m_pauseEdit, m_pauseSpin, "秒");
    // The check box stands in the label column, so ticking it and setting its factor happen in one
    // row.
    valueRow(2, m_pauseFactorBox, m_pauseFactorEdit, m_pauseFactorSpin, "倍");
    values->Add(label("每遍速度"), wxGBPosition(3, 0), wxDefaultSpan,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, units(3, 0).x);
    // Spans columns 1 to 3, as this row has neither spin nor unit.
    values->Add(m_passSpeedsEdit, wxGBPosition(3, 1), wxGBSpan(1, 3), wxALIGN_CENTER_VERTICAL);
    values->Add(label("录音上限（MB）"), wxGBPosition(4, 0), wxDefaultSpan,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, units(3, 0).x);
    values->Add(m_takesLimitEdit, wxGBPosition(4, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    values->Add(label("朗读语音"), wxGBPosition(5, 0), wxDefaultSpan,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, units(3, 0).x);
    values->Add(m_speechVoiceEdit, wxGBPosition(5, 1), wxGBSpan(1, 3), wxALIGN_CENTER_VERTICAL);
    values->Add(label("词典文件夹"), wxGBPosition(6, 0), wxDefaultSpan,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, units(3, 0).x);
    values->Add(m_dictionaryFolderEdit, wxGBPosition(6, 1), wxGBSpan(1, 3),
                wxALIGN_CENTER_VERTICAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(values, 0, wxBOTTOM, gap / 2);
    // The messages stand below the grid and not in it, so their text cannot widen a column of
    // fields.
    left->Add(m_passSpeedsProblem, 0, wxEXPAND | wxBOTTOM, gap / 2);
    left->Add(m_takesLimitProblem, 0, wxEXPAND | wxBOTTOM, gap / 2);
    left->Add(m_autoNextBox);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(group, 0, wxEXPAND | wxBOTTOM, gap);
    right->Add(m_showPanesButton);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(left, 0, wxALL, edge);
    sizer->Add(right, 0, wxTOP | wxBOTTOM | wxRIGHT, edge);
    SetSizerAndFit(sizer);
}

// Copies settings into controls and writes nothing back: ChangeValue sends no text event, and
// setting a check box or radio button from code sends none either. Typed text that was never
// accepted is replaced here by the value in force.
void DialogSetData::ShowCurrentValues()
{
    const CUserSettings& values = m_settings.Values();
    m_repeatCount = values.repeatCound;
    // Whole seconds, rounded toward zero.
    m_pauseSeconds = values.span / 1000;
    m_autoNextBox->SetValue(values.autoNext);
    // The stored factor doubles as the switch: 0 tenths means a fixed pause, anything above means
    // a pause by length.
    m_pauseFactorBox->SetValue(values.pauseFactorTenths > 0);
    // With 0 stored, the member keeps its last factor, or the initial 10 (1.0), so the field still
    // has a sensible number to offer when the box is ticked.
    if (values.pauseFactorTenths > 0)
        m_pauseFactorTenths = values.pauseFactorTenths;
    m_passSpeedsEdit->ChangeValue(ShownPassSpeeds(values.passSpeeds));
    ShowPassSpeedsProblem(ReadPassSpeeds(values.passSpeeds).problem);
    m_takesLimitEdit->ChangeValue(wxString::Format("%d", values.takesLimitMb));
    // The field has just been filled from the settings, so a complaint about earlier typing no
    // longer applies.
    m_takesLimitProblem->SetLabel("");
    m_speechVoiceEdit->ChangeValue(wxString::FromUTF8(values.speechVoice));
    m_dictionaryFolderEdit->ChangeValue(wxString::FromUTF8(values.dictionaryFolder));
    (values.bgColor == 1 ? m_grey : m_white)->SetValue(true);
    m_contentFont->ChangeValue(wxString::Format("%d", values.contentFont));
    m_notesFont->ChangeValue(wxString::Format("%d", values.annotationFont));
    // Has to follow the setting of the check box above, because ShowValues reads the box to decide
    // which controls are enabled.
    ShowValues();
    // Show does nothing for a window already visible; Raise then brings it in front.
    Show();
    Raise();
}

// Writes the three stepped members into their fields and enables either the fixed pause or the
// factor. The step methods call it after a change; it never touches the settings.
void DialogSetData::ShowValues()
{
    m_repeatEdit->ChangeValue(wxString::Format("%d", m_repeatCount));
    m_pauseEdit->ChangeValue(wxString::Format("%d", m_pauseSeconds));
    m_pauseFactorEdit->ChangeValue(wxString::FromUTF8(PauseFactorText(m_pauseFactorTenths)));
    // The pause follows one of the two; the other's controls rest.
    const bool byLength = m_pauseFactorBox->GetValue();
    m_pauseFactorEdit->Enable(byLength);
    m_pauseFactorSpin->Enable(byLength);
    m_pauseEdit->Enable(!byLength);
    m_pauseSpin->Enable(!byLength);
}

// Only the bound in the direction of travel is tested. A stored 120 refuses up, as 120 >= 99, but
// down gives 119; a stored 0 refuses down, and up gives 1.
void DialogSetData::StepRepeatCount(bool up)
{
    if (up ? m_repeatCount >= kMaxRepeatCount : m_repeatCount <= kMinRepeatCount)
        return;
    m_repeatCount += up ? 1 : -1;
    const int count = m_repeatCount;
    m_settings.Change([count](CUserSettings& s) { s.repeatCound = count; });
    ShowValues();
}

void DialogSetData::StepPauseSeconds(bool up)
{
    // The lower bound is 0, so no pause at all is a valid choice.
    if (up ? m_pauseSeconds >= kMaxPauseSeconds : m_pauseSeconds <= 0)
        return;
    m_pauseSeconds += up ? 1 : -1;
    // The setting is in milliseconds, the member in whole seconds. A stored 2500 shows as 2, and
    // one step up stores 3000.
    const int span = m_pauseSeconds * 1000;
    m_settings.Change([span](CUserSettings& s) { s.span = span; });
    ShowValues();
}

void DialogSetData::StepPauseFactor(bool up)
{
    if (up ? m_pauseFactorTenths >= kMostPauseFactorTenths
           : m_pauseFactorTenths <= kLeastPauseFactorTenths)
        return;
    m_pauseFactorTenths += up ? 1 : -1;
    // While the box is unticked the setting must stay 0, since any factor above 0 would switch the
    // pause to sentence length. The step then changes only the member and the field.
    if (m_pauseFactorBox->GetValue())
    {
        const int tenths = m_pauseFactorTenths;
        m_settings.Change([tenths](CUserSettings& s) { s.pauseFactorTenths = tenths; });
    }
    ShowValues();
}

void DialogSetData::OnPauseFactorBox()
{
    // Unticking stores 0 but leaves the member alone: with 15 shown (1.5), unticking stores 0 and
    // ticking again stores 15.
    const int tenths = m_pauseFactorBox->GetValue() ? m_pauseFactorTenths : 0;
    m_settings.Change([tenths](CUserSettings& s) { s.pauseFactorTenths = tenths; });
    ShowValues();
}

bool DialogSetData::CommitPassSpeeds()
{
    const std::string typed = m_passSpeedsEdit->GetValue().utf8_string();
    const PassSpeedsReading reading = ReadPassSpeeds(typed);
    // Shown before the result is tested, so a list that reads also clears the message left by an
    // earlier one.
    ShowPassSpeedsProblem(reading.problem);
    // Returns before the settings and the field are touched, so the learner can go on correcting
    // the typed text.
    if (!reading.Ok())
        return false;
    const std::string stored = PassSpeedsText(reading.speeds);
    // The lambda captures a local by reference, so it relies on Change running it before
    // returning.
    m_settings.Change([&stored](CUserSettings& s) { s.passSpeeds = stored; });
    m_passSpeedsEdit->ChangeValue(ShownPassSpeeds(stored));
    return true;
}

// Any text is accepted, so unlike the commits of speeds and limit this one has no result to
// report. The field is rewritten to show exactly what was stored.
void DialogSetData::CommitSpeechVoice()
{
    wxString typed = m_speechVoiceEdit->GetValue();
    // Trim changes the string in place and returns it, so the calls chain: true cuts blanks at the
    // right end, false at the left.
    const std::string voice = typed.Trim(true).Trim(false).utf8_string();
    m_settings.Change([voice](CUserSettings& s) { s.speechVoice = voice; });
    m_speechVoiceEdit->ChangeValue(wxString::FromUTF8(voice));
}

void DialogSetData::CommitDictionaryFolder()
{
    wxString typed = m_dictionaryFolderEdit->GetValue();
    const std::string folder = typed.Trim(true).Trim(false).utf8_string();
    m_settings.Change([folder](CUserSettings& s) { s.dictionaryFolder = folder; });
    m_dictionaryFolderEdit->ChangeValue(wxString::FromUTF8(folder));
}

bool DialogSetData::CommitTakesLimit()
{
    wxString typed = m_takesLimitEdit->GetValue();
    typed.Trim(true).Trim(false);
    long megabytes = 0;
    // ToLong succeeds only when the whole text is a number, so an empty field, "12.5" and "12 MB"
    // are refused along with 0 and anything above the upper limit.
    if (!typed.ToLong(&megabytes) || megabytes < 1 || megabytes > CUserSettings::kMostTakesLimitMb)
    {
        const wxString problem =
            wxString::FromUTF8("录音上限应是 1 到 " +
                               std::to_string(CUserSettings::kMostTakesLimitMb) + " 之间的整数。");
        if (m_takesLimitProblem->GetLabel() != problem)
            m_takesLimitProblem->SetLabel(problem);
        return false;
    }
    m_takesLimitProblem->SetLabel("");
    // Narrowed only after the range test, so a huge number is refused above rather than cut down
    // here.
    const int limit = static_cast<int>(megabytes);
    m_settings.Change([limit](CUserSettings& s) { s.takesLimitMb = limit; });
    // Shows the number as it was understood: a typed "007" becomes "7".
    m_takesLimitEdit->ChangeValue(wxString::Format("%d", limit));
    return true;
}

void DialogSetData::ShowPassSpeedsProblem(const std::string& problem)
{
    const wxString text = wxString::FromUTF8(problem);
    // Commits run at every loss of focus, often with the same outcome; an unchanged message is not
    // set again. An empty problem clears both label and tooltip.
    if (m_passSpeedsProblem->GetLabel() == text)
        return;
    m_passSpeedsProblem->SetLabel(text);
    m_passSpeedsProblem->SetToolTip(text);
}

// Ignores what the commits return, so the dialog closes even when the speeds or the limit do not
// read; those settings then keep their old values.
void DialogSetData::Leave()
{
    // A list that does not read is left as it is shown; the next showing shows the list
    // in force.
    CommitPassSpeeds();
    CommitTakesLimit();
    CommitSpeechVoice();
    CommitDictionaryFolder();
    Hide();
}

void DialogSetData::OnBackground()
{
    // The two buttons form one group, so grey alone decides: 1 for grey, 0 for white.
    const int background = m_grey->GetValue() ? 1 : 0;
    m_settings.Change([background](CUserSettings& s) { s.bgColor = background; });
}

void DialogSetData::OnFontChosen(wxComboBox* list, bool content)
{
    // Works from the chosen list entry and not from the field's text, which the learner may have
    // edited. Without a selection nothing is stored.
    const int selection = list->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    long size = 0;
    if (!list->GetString(static_cast<unsigned>(selection)).ToLong(&size))
        return;
    const int chosen = static_cast<int>(size);
    // One handler serves both lists; `content` picks which of the two sizes is written.
    m_settings.Change(
        [chosen, content](CUserSettings& s)
        {
            if (content)
                s.contentFont = chosen;
            else
                s.annotationFont = chosen;
        });
}

// A key handled here is not skipped and goes no further, so Enter does not also press a focused
// button.
void DialogSetData::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Enter and Escape close the dialog; nothing needs undoing, and typed speeds are
    // taken over. Enter on speeds that do not read stays, to show what is wrong.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
    {
        // The result is kept while the other commits run. Testing it first in the condition below
        // would skip CommitTakesLimit when the speeds fail; this way a bad list and a bad limit
        // both show their messages at once.
        const bool speeds = CommitPassSpeeds();
        CommitSpeechVoice();
        CommitDictionaryFolder();
        if (CommitTakesLimit() && speeds)
            Hide();
        return;
    }
    if (key == WXK_ESCAPE)
    {
        Leave();
        return;
    }
    // Without this, no other key would reach the fields and typing would stop working.
    event.Skip();
}

DialogSetData& ShowSettingsDialog(wxWindow* parent, const SettingsDialogContext& context)
{
    // A reference to the shared weak pointer, so deleting the old dialog below turns it null and
    // the next test creates a new one. While the parent stays the same, the existing dialog keeps
    // the settings and callback it was created with, and those in `context` are not used.
    wxWeakRef<DialogSetData>& instance = Instance();
    // A dialog over another window works on that window's settings.
    if (instance && instance->GetParent() != parent)
        delete instance.get();
    if (!instance)
        instance = new DialogSetData(parent, context.settings, context.showPanes);
    // Runs for a new and an existing dialog alike, so each call shows the values now in force.
    instance->ShowCurrentValues();
    return *instance;
}

// Only looks; it never creates a dialog. Callers have to test for null, and a hidden dialog is
// still returned.
DialogSetData* SettingsDialogInstance()
{
    return Instance().get();
}
