#pragma once

#include "CommandIds.h"
#include <memory>

class CCommandTable;
class CLessonPage;
class COpenLesson;
class COutputWnd;
class CSentenceTable;
class CSettingsModel;
class wxMenu;
class wxWindow;

/// The parts of the program the study tools act on.
struct StudyToolParts
{
    CCommandTable& commands;
    CLessonPage& page;
    CSentenceTable& sentences;
    COutputWnd& notes;
    CSettingsModel& settings;
    COpenLesson& lesson;
    /// The lesson view: its menu opens over it.
    wxWindow& view;
};

/// The study tools on the rendered lesson and the lesson view's menu "编辑" that offers
/// them: bilingual display, hiding the sentences or the translation lines, marking new
/// words and copying the selected text; the look-ups' entries act through CLookUp, and
/// the calibration of sentence ends and starts through CAutoCalibration, and dictation through
/// CDictation.
///
/// The menu's states are worked out when it opens, with one question to the page; its
/// entries' enabled handlers only read what was found then, so nothing asks the page from
/// an update handler.
class CStudyTools
{
public:
    /// Adds the commands to the table, except copy, which the keys add; a rendered lesson
    /// shows everything again.
    explicit CStudyTools(const StudyToolParts& parts);

    CStudyTools(const CStudyTools&) = delete;
    CStudyTools& operator=(const CStudyTools&) = delete;

    /// The menu "编辑" with every entry's state as it is now; asks the page whether text is
    /// selected.
    std::unique_ptr<wxMenu> CreateContextMenu();
    /// Shows the menu at the pointer, over the lesson view.
    void ShowContextMenu();

    /// Whether text was selected in the page when the menu last opened.
    bool Selected() const { return m_selected; }
    bool SentencesShown() const { return m_sentencesShown; }
    bool TranslationsShown() const { return m_translationsShown; }

private:
    void ToggleBilingual();
    void ToggleSentences();
    void ToggleTranslations();
    void MarkNewWord();
    bool Bilingual() const;

    StudyToolParts m_parts;
    bool m_sentencesShown = true;
    bool m_translationsShown = true;
    /// Whether text was selected in the page when the menu last opened.
    bool m_selected = false;
};
