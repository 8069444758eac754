#include "CLessonKeys.h"

#include "CFileView.h"
#include "CMainFrame.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CViewTree.h"
#include "CVocarellView.h"

#include <wx/webview.h>

void CLessonKeys::SelectSiblingLesson(bool next)
{
    CVocarellView* view = m_frame.View();
    view->Bridge().Post(
        [this, view, next]
        {
            const wxTreeItemId open = view->m_openLessonItem;
            CViewTree* tree = m_frame.LibraryPane()->Tree();
            if (!open.IsOk())
                return;
            // Only within the folder, and no wrapping round at either end.
            const wxTreeItemId sibling =
                next ? tree->GetNextSibling(open) : tree->GetPrevSibling(open);
            if (sibling.IsOk())
                tree->SelectItem(sibling);
        });
}

void CLessonKeys::PreviousLesson()
{
    SelectSiblingLesson(false);
}

void CLessonKeys::NextLesson()
{
    SelectSiblingLesson(true);
}

void CLessonKeys::ReplaySentence()
{
    CVocarellView* view = m_frame.View();
    view->Bridge().Post(
        [view]
        {
            view->Engine().SetActive(true);
            view->Engine().PlayCurrentSentence();
        });
}

void CLessonKeys::PreviousSentence()
{
    CVocarellView* view = m_frame.View();
    view->Bridge().Post(
        [view]
        {
            view->Engine().SetActive(true);
            view->Engine().PreviousSentence();
        });
}

void CLessonKeys::TogglePause()
{
    CVocarellView* view = m_frame.View();
    // The toggle comes first: in a lesson not yet started by the learner, the first →
    // only arms playback.
    view->Bridge().Post(
        [view]
        {
            view->Engine().TogglePause();
            view->Engine().SetActive(true);
        });
}

void CLessonKeys::NextSentence()
{
    CVocarellView* view = m_frame.View();
    view->Bridge().Post(
        [view]
        {
            view->Engine().SetActive(true);
            view->Engine().NextSentence();
        });
}

void CLessonKeys::CopyPageSelection()
{
    CVocarellView* view = m_frame.View();
    view->Bridge().Post([view] { view->CopyPageSelection(); });
}

void CLessonKeys::PrintPage()
{
    m_frame.View()->WebView()->Print();
}

bool CLessonKeys::ClipboardInNotesEditor(wxWindow* focus, Clipboard command)
{
    COutputWnd* notes = m_frame.NotesPane();
    for (COutputList* editor :
         {notes->TranslationEditor(), notes->AnnotationEditor(), notes->NewWordsEditor()})
    {
        if (focus != editor)
            continue;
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
