/*
 * Builds a tabbed pane of three text editors, for the whole translation, the current sentence's
 * note and the new words, and keeps the current sentence's line of the translation bold. Text set
 * by the program passes through SetQuietly, which holds back onLearnerEdit; setters whose change
 * counts as an edit call it themselves afterwards. MarkSentenceLine stores the sentence number and
 * the bold range, which later calls use to clear the old line and to mark again after a new text
 * or wrap width. Menu and clipboard commands act on the editor that has the focus.
 */
#include "COutputWnd.h"

#include "CCommandTable.h"
#include "COutputList.h"
#include "CSettingsModel.h"
#include "CommandMenus.h"
#include "LessonBackground.h"

#include <wx/aui/auibook.h>
#include <wx/fontenum.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

COutputWnd::COutputWnd(wxWindow* parent, CCommandTable& commands)
    : wxPanel(parent, wxID_ANY), m_commands(commands)
{
    m_tabs = new wxAuiNotebook(this, 1, wxDefaultPosition, wxDefaultSize,
                               wxAUI_NB_BOTTOM | wxAUI_NB_TAB_MOVE | wxAUI_NB_TAB_SPLIT |
                                   wxAUI_NB_SCROLL_BUTTONS);
    m_translation = new COutputList(m_tabs, 2);
    m_annotation = new COutputList(m_tabs, 3);
    m_newWords = new COutputList(m_tabs, 4);
    m_tabs->AddPage(m_translation, "全课译文");
    m_tabs->AddPage(m_annotation, "单句注释");
    m_tabs->AddPage(m_newWords, "生词");
    // Comes after all three editors are made, because ApplyFont goes through every one of them.
    UseRegularFont();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND);
    SetSizer(sizer);

    // The right button opens the pane's menu anywhere in it, and never reaches an editor,
    // so the focus and the selection stay as they were.
    for (COutputList* editor : {m_translation, m_annotation, m_newWords})
    {
        // None of these three handlers calls Skip(), which is what ends the event here and keeps
        // the text control's own menu away.
        editor->Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});
        editor->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { ShowContextMenu(); });
        editor->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { ShowContextMenu(); });
    }
    // The translation's display lines follow the editor's width: a line marked at another
    // width (while the pane was still being laid out, or before it was resized) is marked
    // again once the text has been wrapped anew.
    m_translation->onWrapWidthChanged = [this]
    {
        // A number of 0 means that no sentence is marked.
        if (m_markedNumber > 0)
            MarkSentenceLine(m_markedNumber);
    };
    for (COutputList* editor : {m_translation, m_annotation, m_newWords})
    {
        editor->Bind(wxEVT_TEXT,
                     [this](wxCommandEvent& event)
                     {
                         if (!m_settingText && onLearnerEdit)
                             onLearnerEdit();
                         event.Skip();
                     });
    }
    m_tabs->Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP,
                 [this](wxAuiNotebookEvent&) { ShowContextMenu(); });

    // The id is captured by value, since the loop variable is gone by the time a command runs.
    for (int id : {ID_NOTES_CUT, ID_NOTES_COPY, ID_NOTES_PASTE})
        commands.Add(id, [this, id] { RunClipboardCommand(id); });
    // The second function is false while onAutoTranslate is empty, as calling an empty
    // std::function throws, and while the translation is over the length limit.
    commands.Add(
        ID_NOTES_AUTO_TRANSLATE, [this] { onAutoTranslate(); },
        [this] { return onAutoTranslate && TranslationIsShort(); });
    BindCommands(*this, commands);
}

COutputWnd::~COutputWnd() = default;

// Swaps the translation's page for a notice, or back, in the same tab. The editor is only taken
// out of the notebook, not destroyed, so its text can still be read, set and marked while covered.
void COutputWnd::CoverTranslation(bool covered)
{
    if (covered == TranslationCovered())
        return;
    // The cover is built the first time it is needed and kept for later swaps.
    if (!m_translationCover)
    {
        auto* cover = new wxPanel(m_tabs, wxID_ANY);
        cover->Hide();
        auto* notice =
            new wxStaticText(cover, wxID_ANY, "听写中，全课译文已遮住。", wxDefaultPosition,
                             wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->AddStretchSpacer();
        sizer->Add(notice, 0, wxEXPAND | wxALL, 12);
        sizer->AddStretchSpacer();
        cover->SetSizer(sizer);
        m_translationCover = cover;
    }
    wxWindow* shown = covered ? static_cast<wxWindow*>(m_translation) : m_translationCover;
    wxWindow* coming = covered ? m_translationCover : static_cast<wxWindow*>(m_translation);
    // The place is looked up at each swap, because the user can drag the tabs into another order.
    const int index = m_tabs->GetPageIndex(shown);
    if (index == wxNOT_FOUND)
        return;
    // Selection and focus are read before the pages change, since the swap itself can alter both.
    const bool selected = m_tabs->GetSelection() == index;
    const bool hadFocus = wxWindow::FindFocus() == shown;
    // Inserting first pushes the old page one place on: with the translation at 0, the cover goes
    // in at 0 and the page to remove is 1. RemovePage takes the page out without deleting its
    // window, unlike DeletePage.
    m_tabs->InsertPage(index, coming, m_tabs->GetPageText(index), selected);
    m_tabs->RemovePage(index + 1);
    shown->Hide();
    // Shown only when its tab is the selected one; otherwise it could lie over the page in view.
    coming->Show(selected);
    if (hadFocus)
        coming->SetFocus();
}

void COutputWnd::SetQuietly(COutputList* editor, const std::string& text)
{
    // SetValue sends its text event before it returns, so the flag is up exactly while the handler
    // bound in the constructor runs.
    m_settingText = true;
    editor->SetValue(wxString::FromUTF8(text));
    m_settingText = false;
}

void COutputWnd::InitialiseTranslationFromXML(const std::string& text)
{
    SetQuietly(m_translation, text);
    // The old bold range belongs to the old text.
    m_boldStart = m_boldEnd = 0;
    // Without this, a later change of width would mark a line of the new text for a sentence of
    // the old one.
    m_markedNumber = 0;
}

void COutputWnd::InitialiseNewWordsFromXML(const std::string& text)
{
    SetQuietly(m_newWords, text);
}

void COutputWnd::EmptyLessonTexts()
{
    InitialiseTranslationFromXML("");
    InitialiseNewWordsFromXML("");
}

std::string COutputWnd::TranslationText() const
{
    return m_translation->GetValue().utf8_string();
}

std::string COutputWnd::NewWordsText() const
{
    return m_newWords->GetValue().utf8_string();
}

bool COutputWnd::TranslationIsShort() const
{
    // The length counts characters, not UTF-8 bytes: a Chinese character counts as 1, not 3. A
    // text exactly at the limit is still short.
    return m_translation->GetValue().length() <= static_cast<size_t>(kAutoTranslateLimit);
}

void COutputWnd::SetTranslationText(const std::string& text)
{
    // Kept aside because InitialiseTranslationFromXML sets the marked number to 0.
    const int marked = m_markedNumber;
    InitialiseTranslationFromXML(text);
    if (marked > 0)
        MarkSentenceLine(marked);
    // The text was set quietly, so the edit is reported here, once.
    if (onLearnerEdit)
        onLearnerEdit();
}

void COutputWnd::SetNewWordsText(const std::string& text)
{
    SetQuietly(m_newWords, text);
    if (onLearnerEdit)
        onLearnerEdit();
}

std::string COutputWnd::AnnotationText()
{
    return m_annotation->GetValue().utf8_string();
}

void COutputWnd::SetAnnotationText(const std::string& text)
{
    // Reports no edit, unlike SetTranslationText and SetNewWordsText.
    SetQuietly(m_annotation, text);
}

void COutputWnd::ShowSentenceNotes(int number, const std::string& annotation)
{
    MarkSentenceLine(number);
    SetAnnotationText(annotation);
}

// Sentence n belongs to the n-th line as displayed, with the parts of a wrapped line counted
// singly. A number of 0 takes the mark away.
void COutputWnd::MarkSentenceLine(int number)
{
    // Stored even when the translation has no such line, so that a new text or width can still
    // bring the mark.
    m_markedNumber = number;
    const long length = m_translation->GetLastPosition();
    // The text may have become shorter since the range was set. A range of 40 to 60 in a text of
    // 50 is cleared from 40 to 50; in a text of 30 both ends become 30, and SetBold does nothing
    // on an empty range.
    m_translation->SetBold(std::min(m_boldStart, length), std::min(m_boldEnd, length), false);

    // A translation with fewer lines than the lesson has sentences shows no bold line for
    // the later sentences and stays where it is.
    const int line = number - 1;
    const long start = line >= 0 ? m_translation->DisplayLineStart(line) : -1;
    if (start < 0)
    {
        // An empty range leaves the next call and ApplyFont nothing to change.
        m_boldStart = m_boldEnd = 0;
    }
    else
    {
        const long next = m_translation->DisplayLineStart(line + 1);
        m_boldStart = start;
        // The last line has no successor, so its bold runs to the end of the text. With lines
        // starting at 0 and 12 in a text of 20, the ranges are 0 to 12 and 12 to 20.
        m_boldEnd = next < 0 ? length : next;
        m_translation->SetBold(m_boldStart, m_boldEnd, true);
        // While the learner types in the translation, the caret and the view stay where
        // they are. The line is never selected: a selection here would take the X
        // primary selection, and with it the page's, from the learner.
        if (wxWindow::FindFocus() != m_translation)
        {
            m_translation->SetInsertionPoint(m_boldStart);
            m_translation->ScrollToDisplayLine(line);
        }
    }
}

wxString COutputWnd::NotesFaceName()
{
    // Tried in order, the first installed face wins; with none of them the system's interface font
    // gives the name.
    for (const char* face : {"宋体", "SimSun", "Noto Serif CJK SC", "Noto Serif CJK"})
    {
        if (wxFontEnumerator::IsValidFacename(wxString::FromUTF8(face)))
            return wxString::FromUTF8(face);
    }
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
}

void COutputWnd::SetNotesFont(int height)
{
    // A height that no font can have (from a hand-edited configuration) gives the default.
    if (height <= 0)
        height = kDefaultFontHeight;
    m_fontHeight = height;
    // The height is in pixels, and a width of 0 leaves the width to the font.
    wxFont font(
        wxFontInfo(wxSize(0, height)).Family(wxFONTFAMILY_MODERN).FaceName(NotesFaceName()));
    ApplyFont(font);
}

void COutputWnd::UseRegularFont()
{
    ApplyFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

void COutputWnd::SetEditorBackground(const wxColour& colour)
{
    for (COutputList* editor : {m_translation, m_annotation, m_newWords})
        editor->UseBackground(colour);
}

void COutputWnd::ApplyFont(const wxFont& font)
{
    for (COutputList* editor : {m_translation, m_annotation, m_newWords})
        editor->UseFont(font);
    // A new font redraws the whole text in it; the current sentence's line stays bold.
    const long length = m_translation->GetLastPosition();
    // With no line marked both ends are 0, so nothing turns bold.
    m_translation->SetBold(std::min(m_boldStart, length), std::min(m_boldEnd, length), true);
}

COutputList* COutputWnd::FocusedEditor() const
{
    wxWindow* focus = wxWindow::FindFocus();
    for (COutputList* editor : {m_translation, m_annotation, m_newWords})
        if (focus == editor)
            return editor;
    // Null when the focus is elsewhere, on the translation's cover for instance; the clipboard
    // commands then do nothing.
    return nullptr;
}

std::unique_ptr<wxMenu> COutputWnd::CreateContextMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    AppendCommand(*menu, m_commands, ID_NOTES_COPY, "复制(&C)");
    AppendCommand(*menu, m_commands, ID_NOTES_CUT, "剪切(&X)");
    AppendCommand(*menu, m_commands, ID_NOTES_PASTE, "粘贴(&V)");
    menu->AppendSeparator();
    AppendCommand(*menu, m_commands, ID_NOTES_AUTO_TRANSLATE, "自动翻译");
    menu->AppendSeparator();
    AppendCommand(*menu, m_commands, ID_ADD_CARD, "加入卡片\tF10");

    // Copy and cut need a selection in the editor the menu is for.
    COutputList* editor = FocusedEditor();
    long from = 0;
    long to = 0;
    if (editor)
        editor->GetSelection(&from, &to);
    const bool selected = editor && from != to;
    // Enabling must follow the appending, as it finds the item by its id in the menu.
    menu->Enable(CCommandTable::MenuId(ID_NOTES_COPY), selected);
    menu->Enable(CCommandTable::MenuId(ID_NOTES_CUT), selected);
    return menu;
}

void COutputWnd::ShowContextMenu()
{
    std::unique_ptr<wxMenu> menu = CreateContextMenu();
    // PopupMenu returns once the menu has closed, so the local pointer keeps it alive long enough.
    PopupMenu(menu.get());
}

void COutputWnd::RunClipboardCommand(int id)
{
    COutputList* editor = FocusedEditor();
    if (!editor)
        return;
    switch (id)
    {
    case ID_NOTES_COPY:
        editor->Copy();
        break;
    case ID_NOTES_CUT:
        editor->Cut();
        break;
    case ID_NOTES_PASTE:
        editor->Paste();
        break;
    default:
        break;
    }
}

void COutputWnd::FollowSettings(CSettingsModel& settings)
{
    settings.Follow(
        [this](const CUserSettings& values, SettingSet changed)
        {
            // Each value is applied only when it changed, which spares the three editors a
            // needless restyling.
            if (changed.Has(Setting::BgColor))
                SetEditorBackground(LessonBackground(values.bgColor));
            if (changed.Has(Setting::AnnotationFont))
                SetNotesFont(values.annotationFont);
        });
}
