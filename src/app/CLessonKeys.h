#pragma once

#include "CommandIds.h"
#include "IKeyboardActions.h"

#include <functional>

class CCommandTable;
class COpenLesson;
class COutputWnd;
class CVocarellView;

/// What the program's keys do: the arrow keys drive the engine of the lesson view, PageUp
/// and PageDown select the neighbouring lesson in the library tree, the clipboard keys work
/// in the notes editors. Each key runs a command of the table, so a key pressed while the
/// page is answering waits its turn.
class CLessonKeys : public IKeyboardActions
{
public:
    /// Asked first when ← replays: true when it replayed a sentence of its own choosing
    /// instead of the current one.
    std::function<bool()> replayElsewhere;
    /// Escape: stops the long work under way; false when there is none.
    std::function<bool()> cancelWork;

    /// Adds the keys' commands to `commands`.
    CLessonKeys(CCommandTable& commands, CVocarellView& view, COpenLesson& lesson,
                COutputWnd& notes);

    void PreviousLesson() override;
    void NextLesson() override;
    void ReplaySentence() override;
    void PreviousSentence() override;
    void TogglePause() override;
    void NextSentence() override;
    void ToggleDictation() override;
    void RecordTake() override;
    void PlayTake() override;
    void OriginalAndTake() override;
    void AddCard() override;
    void LookUpDictionary() override;
    void CopyPageSelection() override;
    void PrintPage() override;
    bool CancelWork() override { return cancelWork && cancelWork(); }
    bool ClipboardInNotesEditor(wxWindow* focus, Clipboard command) override;
    bool EditingPageField() override;

private:
    CCommandTable& m_commands;
    CVocarellView& m_view;
    COutputWnd& m_notes;
};
