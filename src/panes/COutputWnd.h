#pragma once

#include "CommandIds.h"
#include "ISentenceNotes.h"

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <string>

class CCommandTable;
class COutputList;
class CSettingsModel;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxMenu;

/// The notes pane: three editors in tabs at the bottom, the whole-lesson translation, the
/// annotation of the current sentence and the new words. While a sentence is current its
/// line of the translation is bold at the top of the translation editor.
class COutputWnd : public wxPanel, public ISentenceNotes
{
public:
    /// The translation editor may be translated automatically while it holds at most this
    /// many characters, so a real translation is not overwritten by accident.
    static constexpr int kAutoTranslateLimit = 30;
    /// The notes font's height in pixels until the settings give one.
    static constexpr int kDefaultFontHeight = 20;

    /// The pane's commands go into `commands`.
    COutputWnd(wxWindow* parent, CCommandTable& commands);
    ~COutputWnd() override;

    COutputList* TranslationEditor() const { return m_translation; }
    COutputList* AnnotationEditor() const { return m_annotation; }
    COutputList* NewWordsEditor() const { return m_newWords; }
    wxAuiNotebook* Tabs() const { return m_tabs; }

    /// Covers the translation (its tab shows a notice in place of the editor), or shows it
    /// again. The editor keeps its text and goes on following the current sentence.
    void CoverTranslation(bool covered);
    bool TranslationCovered() const { return m_translationCover && m_translationCover->IsShown(); }

    void InitialiseTranslationFromXML(const std::string& text);
    void InitialiseNewWordsFromXML(const std::string& text);
    /// Empties the translation and new-words editors, as a lesson starts to open.
    void EmptyLessonTexts();
    std::string TranslationText() const;
    std::string NewWordsText() const;
    /// Whether the translation is short enough to be replaced by an automatic one: at most
    /// kAutoTranslateLimit characters, so that a real translation is never lost.
    bool TranslationIsShort() const;
    /// Replaces the translation as an edit of the learner's, stored like one typed; the
    /// current sentence's line stays marked.
    void SetTranslationText(const std::string& text);
    /// Replaces the new-words list as an edit of the learner's, stored like one typed.
    void SetNewWordsText(const std::string& text);
    std::string AnnotationText() override;
    void SetAnnotationText(const std::string& text);

    /// Shows the notes of sentence `number` (1-based), which has just become current:
    /// the previous bold line returns to normal weight, display line number - 1 of the
    /// translation turns bold and scrolls to the top, and the annotation editor shows
    /// `annotation`. The caller stores the previous sentence's annotation first.
    void ShowSentenceNotes(int number, const std::string& annotation) override;
    /// The bold range of the translation editor, [start, end) in characters.
    long BoldStart() const { return m_boldStart; }
    long BoldEnd() const { return m_boldEnd; }

    /// Gives all three editors the notes font ("宋体", shown in an installed CJK serif
    /// face) with `height` pixels, and records the height.
    void SetNotesFont(int height);
    int NotesFontHeight() const { return m_fontHeight; }
    /// Gives all three editors the background colour `colour`.
    void SetEditorBackground(const wxColour& colour);
    /// Gives all three editors the regular interface font (a new look, changed system
    /// settings); the notes font comes back at the next SetNotesFont.
    void UseRegularFont();

    /// The face name that stands for "宋体" on this system.
    static wxString NotesFaceName();

    /// The editors take the background colour and the notes font of the learner's
    /// settings.
    void FollowSettings(CSettingsModel& settings);

    /// The context menu with its items enabled for the present state.
    std::unique_ptr<wxMenu> CreateContextMenu() const;
    /// Called whenever the learner changes the text of an editor (typing, cutting,
    /// pasting); not when the program fills an editor.
    std::function<void()> onLearnerEdit;

    /// Called when "自动翻译" is chosen; the command is offered only once there is one.
    std::function<void()> onAutoTranslate;

private:
    COutputList* FocusedEditor() const;
    void ShowContextMenu();
    void RunClipboardCommand(int id);
    /// Sets an editor's text as the program does, which is no edit of the learner's.
    void SetQuietly(COutputList* editor, const std::string& text);
    void ApplyFont(const wxFont& font);
    /// Turns the translation line of sentence `number` bold and scrolls it to the top.
    void MarkSentenceLine(int number);

    CCommandTable& m_commands;
    wxAuiNotebook* m_tabs = nullptr;
    COutputList* m_translation = nullptr;
    COutputList* m_annotation = nullptr;
    COutputList* m_newWords = nullptr;
    /// Shown in the translation's tab while the translation is covered; made at first use.
    wxWindow* m_translationCover = nullptr;
    long m_boldStart = 0;
    long m_boldEnd = 0;
    /// The sentence whose line is marked.
    int m_markedNumber = 0;
    int m_fontHeight = kDefaultFontHeight;
    bool m_settingText = false;
};
