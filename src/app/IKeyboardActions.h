#pragma once

class wxWindow;

/// What the program's keys do; the frame and the lesson view provide it.
class IKeyboardActions
{
public:
    enum class Clipboard
    {
        Copy,
        Cut,
        Paste,
    };

    virtual ~IKeyboardActions() = default;

    virtual void PreviousLesson() = 0;   ///< PageUp
    virtual void NextLesson() = 0;       ///< PageDown
    virtual void ReplaySentence() = 0;   ///< ←
    virtual void PreviousSentence() = 0; ///< ↑
    virtual void TogglePause() = 0;      ///< →
    virtual void NextSentence() = 0;     ///< ↓
    virtual void ToggleDictation() = 0;  ///< F8
    virtual void RecordTake() = 0;       ///< F9
    virtual void PlayTake() = 0;         ///< F6
    virtual void OriginalAndTake() = 0;  ///< F7
    virtual void AddCard() = 0;          ///< F10
    virtual void LookUpDictionary() = 0; ///< F11: the selection in the offline dictionaries
    virtual void CopyPageSelection() = 0;
    virtual void PrintPage() = 0;
    /// Escape: stops the long work under way (timing a lesson's text); false, leaving the
    /// key to others, when there is none.
    virtual bool CancelWork() { return false; }

    /// Performs a clipboard command in `focus` when it is one of the notes editors;
    /// returns whether it was one.
    virtual bool ClipboardInNotesEditor(wxWindow* focus, Clipboard command) = 0;

    /// Whether the keyboard focus is in a text field of the lesson page (an end-adjust
    /// field), where the arrows and the editing keys work on the field.
    virtual bool EditingPageField() = 0;
};
