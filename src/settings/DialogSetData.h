#pragma once

#include <wx/dialog.h>

#include <functional>

class CSettingsModel;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxKeyEvent;
class wxRadioButton;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

/// What the settings dialog works on.
struct SettingsDialogContext
{
    CSettingsModel& settings;
    /// Shows the notes pane and then the library pane.
    std::function<void()> showPanes;
};

/// The settings the learner changes while a lesson plays: how often each sentence is
/// read, the pause between readings (fixed seconds, or a multiple of how long the reading
/// sounded), the speed of each reading, whether reading goes on to the next sentence, the
/// background, the text sizes of the lesson and the notes, and a button that brings the
/// two panes back. It has no OK or Cancel: every change goes into the settings at once,
/// and closing only hides the dialog. The list of speeds is typed: it goes into the
/// settings when the field is left, on Enter and when the dialog closes, and one that
/// does not read says what is wrong and leaves the list in force as it was.
class DialogSetData : public wxDialog
{
public:
    enum
    {
        IDC_AUTO_NEXT = 1002,
        IDC_WHITE = 1003,
        IDC_GREY = 1004,
        IDC_REPEAT_SPIN = 1006,
        IDC_REPEAT_COUNT = 1012,
        IDC_PAUSE_SPIN = 1015,
        IDC_PAUSE_SECONDS = 1017,
        IDC_SHOW_PANES = 1018,
        IDC_CONTENT_FONT = 1019,
        IDC_NOTES_FONT = 1020,
        IDC_PAUSE_FACTOR_BOX = 1021,
        IDC_PAUSE_FACTOR = 1022,
        IDC_PAUSE_FACTOR_SPIN = 1023,
        IDC_PASS_SPEEDS = 1024,
        IDC_PASS_SPEEDS_PROBLEM = 1025,
        IDC_TAKES_LIMIT = 1026,
        IDC_TAKES_LIMIT_PROBLEM = 1027,
        IDC_SPEECH_VOICE = 1028,
        IDC_DICTIONARY_FOLDER = 1029,
    };
    static constexpr int kMaxRepeatCount = 99;
    static constexpr int kMinRepeatCount = 1;
    static constexpr int kMaxPauseSeconds = 99;
    static constexpr int kSmallestFont = 8;
    static constexpr int kLargestFont = 30;

    /// `showPanes` shows the notes pane and then the library pane.
    DialogSetData(wxWindow* parent, CSettingsModel& settings, std::function<void()> showPanes);

    /// Takes the learner's current values into the controls and shows the dialog, also
    /// when it is shown already.
    void ShowCurrentValues();

    /// One step of a spin: up raises the value, down lowers it, within the bounds. A value
    /// that came from outside the bounds moves only toward them.
    void StepRepeatCount(bool up);
    void StepPauseSeconds(bool up);
    /// One step of the pause factor, a tenth, within 1.0 and 3.0.
    void StepPauseFactor(bool up);
    /// Takes the typed list of speeds into the settings when it reads; otherwise shows
    /// what is wrong and returns false.
    bool CommitPassSpeeds();
    /// Takes the typed limit of the takes into the settings when it is a whole number of
    /// megabytes from 1 on; otherwise shows what is wrong and returns false.
    bool CommitTakesLimit();
    /// Puts the typed voice in force, its blanks trimmed ("" guesses it from each text).
    void CommitSpeechVoice();
    /// Puts the typed dictionary folder in force, its blanks trimmed ("" for none).
    void CommitDictionaryFolder();

    wxTextCtrl* RepeatCountEdit() const { return m_repeatEdit; }
    wxTextCtrl* PauseSecondsEdit() const { return m_pauseEdit; }
    wxSpinButton* RepeatSpin() const { return m_repeatSpin; }
    wxSpinButton* PauseSpin() const { return m_pauseSpin; }
    wxCheckBox* AutoNextBox() const { return m_autoNextBox; }
    wxRadioButton* WhiteButton() const { return m_white; }
    wxRadioButton* GreyButton() const { return m_grey; }
    wxComboBox* ContentFontList() const { return m_contentFont; }
    wxComboBox* NotesFontList() const { return m_notesFont; }
    wxButton* ShowPanesButton() const { return m_showPanesButton; }
    wxCheckBox* PauseFactorBox() const { return m_pauseFactorBox; }
    wxTextCtrl* PauseFactorEdit() const { return m_pauseFactorEdit; }
    wxSpinButton* PauseFactorSpin() const { return m_pauseFactorSpin; }
    wxTextCtrl* PassSpeedsEdit() const { return m_passSpeedsEdit; }
    /// What is wrong with the typed list of speeds; empty while it reads.
    wxStaticText* PassSpeedsProblem() const { return m_passSpeedsProblem; }
    wxTextCtrl* TakesLimitEdit() const { return m_takesLimitEdit; }
    /// What is wrong with the typed limit of the takes; empty while it reads.
    wxStaticText* TakesLimitProblem() const { return m_takesLimitProblem; }
    wxTextCtrl* SpeechVoiceEdit() const { return m_speechVoiceEdit; }
    wxTextCtrl* DictionaryFolderEdit() const { return m_dictionaryFolderEdit; }

private:
    void BuildControls();
    void StepOnArrowKeys(wxTextCtrl* field, void (DialogSetData::*step)(bool up));
    void ShowValues();
    void OnBackground();
    void OnFontChosen(wxComboBox* list, bool content);
    void OnCharHook(wxKeyEvent& event);
    void OnPauseFactorBox();
    /// Hides the dialog once the typed speeds have gone where they go.
    void Leave();
    void ShowPassSpeedsProblem(const std::string& problem);

    CSettingsModel& m_settings;
    std::function<void()> m_showPanes;
    int m_repeatCount = 0;
    int m_pauseSeconds = 0;
    /// The factor the field shows, in tenths; the setting holds it while the box is ticked.
    int m_pauseFactorTenths = 10;

    wxTextCtrl* m_repeatEdit = nullptr;
    wxSpinButton* m_repeatSpin = nullptr;
    wxTextCtrl* m_pauseEdit = nullptr;
    wxSpinButton* m_pauseSpin = nullptr;
    wxCheckBox* m_autoNextBox = nullptr;
    wxRadioButton* m_white = nullptr;
    wxRadioButton* m_grey = nullptr;
    wxComboBox* m_contentFont = nullptr;
    wxComboBox* m_notesFont = nullptr;
    wxButton* m_showPanesButton = nullptr;
    wxCheckBox* m_pauseFactorBox = nullptr;
    wxTextCtrl* m_pauseFactorEdit = nullptr;
    wxSpinButton* m_pauseFactorSpin = nullptr;
    wxTextCtrl* m_passSpeedsEdit = nullptr;
    wxStaticText* m_passSpeedsProblem = nullptr;
    wxTextCtrl* m_takesLimitEdit = nullptr;
    wxStaticText* m_takesLimitProblem = nullptr;
    wxTextCtrl* m_speechVoiceEdit = nullptr;
    wxTextCtrl* m_dictionaryFolderEdit = nullptr;
};

/// Shows the program's one settings dialog with the learner's current values, creating it
/// over `parent` the first time; it goes with `parent`.
DialogSetData& ShowSettingsDialog(wxWindow* parent, const SettingsDialogContext& context);
/// The settings dialog, once it has been shown; none after it went with its parent.
DialogSetData* SettingsDialogInstance();
