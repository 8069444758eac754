#pragma once

#include "CStudyTools.h"
#include "IKeyboardActions.h"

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
    /// The keys' commands.
    enum
    {
        ID_PREVIOUS_LESSON = 1401,
        ID_NEXT_LESSON = 1402,
        ID_REPLAY_SENTENCE = 1403,
        ID_PREVIOUS_SENTENCE = 1404,
        ID_TOGGLE_PAUSE = 1405,
        ID_NEXT_SENTENCE = 1406,
        /// Also the view menu's "复制".
        ID_COPY_PAGE_SELECTION = CStudyTools::ID_COPY,
        ID_PRINT = 57607,
    };

    /// Adds the keys' commands to `commands`.
    CLessonKeys(CCommandTable& commands, CVocarellView& view, COpenLesson& lesson,
                COutputWnd& notes);

    void PreviousLesson() override;
    void NextLesson() override;
    void ReplaySentence() override;
    void PreviousSentence() override;
    void TogglePause() override;
    void NextSentence() override;
    void CopyPageSelection() override;
    void PrintPage() override;
    bool ClipboardInNotesEditor(wxWindow* focus, Clipboard command) override;
    bool EditingPageField() override;

private:
    CCommandTable& m_commands;
    CVocarellView& m_view;
    COutputWnd& m_notes;
};
