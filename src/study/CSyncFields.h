#pragma once

#include "CommandIds.h"

class CCommandTable;
class CLessonPage;
class COpenLesson;
class CSentenceTable;

/// The end-adjust fields after the sentences of the rendered lesson: the toolbar's "同步"
/// shows or hides all of them together. Every rendering builds them anew, hidden, so a
/// freshly opened lesson starts with the button out.
class CSyncFields
{
public:

    /// Adds the command to the table; it is checked while the fields are shown.
    CSyncFields(CCommandTable& commands, CLessonPage& page, CSentenceTable& sentences,
                COpenLesson& lesson);

    CSyncFields(const CSyncFields&) = delete;
    CSyncFields& operator=(const CSyncFields&) = delete;

    bool Shown() const { return m_shown; }

private:
    void Toggle();

    CLessonPage& m_page;
    CSentenceTable& m_sentences;
    bool m_shown = false;
};
