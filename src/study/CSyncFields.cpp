/*
 * Turns the sync command into one page call that flips all the fields, and keeps the flag behind
 * the command's check mark; a rendering resets only that flag.
 */
#include "CSyncFields.h"

#include "CCommandTable.h"
#include "CLessonPage.h"
#include "COpenLesson.h"
#include "CSentenceTable.h"

CSyncFields::CSyncFields(CCommandTable& commands, CLessonPage& page, CSentenceTable& sentences,
                         COpenLesson& lesson)
    : m_page(page), m_sentences(sentences)
{
    commands.Add(
        ID_SYNC, [this] { Toggle(); }, {}, [this] { return m_shown; });
    lesson.WhenRendered([this] { m_shown = false; });
}

void CSyncFields::Toggle()
{
    const bool show = !m_shown;
    m_page.ShowHideNumberButton(m_sentences, show);
    m_shown = show;
}
