#pragma once

#include "IKeyboardActions.h"

class CMainFrame;

/// What the program's keys do in the main frame: the arrow keys drive the engine of the
/// lesson view, PageUp and PageDown select the neighbouring lesson in the library tree,
/// the clipboard keys work in the notes editors. Everything that reaches the page enters
/// through the bridge, so a key pressed while the page is answering waits its turn.
class CLessonKeys : public IKeyboardActions
{
public:
    explicit CLessonKeys(CMainFrame& frame) : m_frame(frame) {}

    void PreviousLesson() override;
    void NextLesson() override;
    void ReplaySentence() override;
    void PreviousSentence() override;
    void TogglePause() override;
    void NextSentence() override;
    void CopyPageSelection() override;
    void PrintPage() override;
    bool ClipboardInNotesEditor(wxWindow* focus, Clipboard command) override;

private:
    void SelectSiblingLesson(bool next);

    CMainFrame& m_frame;
};
