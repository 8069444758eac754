/*
 * Gives the keys their meaning by way of the command table. The constructor adds commands for
 * lesson steps, sentence playback, copying and printing, and the methods the keyboard router calls
 * mostly just execute a command by id. Dictionary look-up and the notes editors' clipboard keys
 * bypass the table and act directly, as does the question whether a page field is being edited.
 */
#include "CLessonKeys.h"

#include "CCommandTable.h"
#include "COpenLesson.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CVocarellView.h"

#include <wx/webview.h>

CLessonKeys::CLessonKeys(CCommandTable& commands, CVocarellView& view, COpenLesson& lesson,
                         COutputWnd& notes)
    : m_commands(commands), m_view(view), m_notes(notes)
{
    // The commands added below hold references to this engine, the view and the lesson, and one
    // holds this object, so all of them must live as long as the commands can run.
    CClickToReadEngine& engine = view.Engine();
    commands.Add(ID_PREVIOUS_LESSON, [&lesson] { lesson.SelectNeighbour(false); });
    commands.Add(ID_NEXT_LESSON, [&lesson] { lesson.SelectNeighbour(true); });
    commands.Add(ID_REPLAY_SENTENCE,
                 [this, &engine]
                 {
                     engine.SetActive(true);
                     // The hook is read when the key is pressed, not now, so it may be set after
                     // construction. Unset, or answering false, it leaves the replay to the
                     // engine.
                     if (!replayElsewhere || !replayElsewhere())
                         engine.PlayCurrentSentence();
                 });
    commands.Add(ID_PREVIOUS_SENTENCE,
                 [&engine]
                 {
                     engine.SetActive(true);
                     engine.PreviousSentence();
                 });
    // The toggle comes first: in a lesson not yet started by the learner, the first →
    // only arms playback.
    commands.Add(ID_TOGGLE_PAUSE,
                 [&engine]
                 {
                     engine.TogglePause();
                     engine.SetActive(true);
                 });
    commands.Add(ID_NEXT_SENTENCE,
                 [&engine]
                 {
                     engine.SetActive(true);
                     engine.NextSentence();
                 });
    commands.Add(ID_COPY_PAGE_SELECTION, [&view] { view.CopyPageSelection(); });
    commands.Add(ID_PRINT, [&view] { view.WebView()->Print(); });
}

void CLessonKeys::PreviousLesson()
{
    m_commands.Execute(ID_PREVIOUS_LESSON);
}

void CLessonKeys::NextLesson()
{
    m_commands.Execute(ID_NEXT_LESSON);
}

void CLessonKeys::ReplaySentence()
{
    m_commands.Execute(ID_REPLAY_SENTENCE);
}

void CLessonKeys::PreviousSentence()
{
    m_commands.Execute(ID_PREVIOUS_SENTENCE);
}

void CLessonKeys::TogglePause()
{
    m_commands.Execute(ID_TOGGLE_PAUSE);
}

void CLessonKeys::NextSentence()
{
    m_commands.Execute(ID_NEXT_SENTENCE);
}

void CLessonKeys::ToggleDictation()
{
    // No command with this id is added in the constructor above; it comes from another part
    // sharing the table, as do those for takes and cards.
    m_commands.Execute(ID_DICTATION);
}

void CLessonKeys::RecordTake()
{
    m_commands.Execute(ID_RECORD_TAKE);
}

void CLessonKeys::PlayTake()
{
    m_commands.Execute(ID_PLAY_TAKE);
}

void CLessonKeys::OriginalAndTake()
{
    m_commands.Execute(ID_ORIGINAL_AND_TAKE);
}

void CLessonKeys::AddCard()
{
    m_commands.Execute(ID_ADD_CARD);
}

void CLessonKeys::LookUpDictionary()
{
    // The key needs no menu to have found the selection first.
    m_view.Page().LookUpSelection();
}

void CLessonKeys::CopyPageSelection()
{
    m_commands.Execute(ID_COPY_PAGE_SELECTION);
}

void CLessonKeys::PrintPage()
{
    m_commands.Execute(ID_PRINT);
}

bool CLessonKeys::ClipboardInNotesEditor(wxWindow* focus, Clipboard command)
{
    for (COutputList* editor :
         {m_notes.TranslationEditor(), m_notes.AnnotationEditor(), m_notes.NewWordsEditor()})
    {
        // Focus is compared by identity, so a focus anywhere else ends in false. For Ctrl+C the
        // router then copies the page's selection instead.
        if (focus != editor)
            continue;
        // Runs at once rather than as a command, because the caller needs the answer to choose
        // between editor and page.
        if (command == Clipboard::Copy)
            editor->Copy();
        else if (command == Clipboard::Cut)
            editor->Cut();
        else
            editor->Paste();
        return true;
    }
    return false;
}

bool CLessonKeys::EditingPageField()
{
    // Asked as the key arrives, so a field the learner has just clicked into counts.
    return m_view.Page().IsLoaded() && m_view.Page().IsEditingField();
}
