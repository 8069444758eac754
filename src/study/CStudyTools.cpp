/*
 * Registers the study commands and builds the lesson view's context menu from a fixed table of
 * entries. The command handlers change the page and the notes, and two flags remember whether
 * sentences and translation lines are shown; the menu's captions are taken from them. Whether the
 * display is bilingual is not stored here but read from the settings. CreateContextMenu has to ask
 * the page about the selection before it adds entries, because the new-word command is enabled by
 * that answer.
 */
#include "CStudyTools.h"

#include "CCommandTable.h"
#include "CLessonPage.h"
#include "CMessageBox.h"
#include "COpenLesson.h"
#include "COutputWnd.h"
#include "CSentenceTable.h"
#include "CSettingsModel.h"
#include "CommandMenus.h"

#include <wx/menu.h>
#include <wx/window.h>

namespace
{
/// An entry of the menu "编辑"; a zero id is a separator.
struct MenuEntry
{
    int id;
    // In wxWidgets, text after a tab names the shortcut and & marks the access key. A null caption
    // is filled in by CreateContextMenu.
    const char* caption;
};

/// The look-up entries, the separators and the entries with a caption of their own; the
/// hide entries' captions follow their state.
const MenuEntry kMenuEntries[] = {
    {ID_YOUDAO_DICTIONARY, "有道词典"},
    {ID_YOUDAO_TRANSLATE, "有道翻译"},
    {ID_BING_SEARCH, "必应搜索"},
    {0, nullptr},
    {ID_BAIDU_DICTIONARY, "百度词典"},
    {ID_BAIDU_TRANSLATE, "百度翻译"},
    {ID_BAIDU_SEARCH, "百度搜索"},
    {0, nullptr},
    {ID_BILINGUAL, "双语对照"},
    {ID_HIDE_SENTENCES, nullptr},
    {ID_HIDE_TRANSLATIONS, nullptr},
    {0, nullptr},
    {ID_COPY, "复制(&C)\tCtrl+C"},
    {ID_AUTO_TRANSLATE, "自动翻译"},
    {ID_NEW_WORD, "设置生词"},
    {0, nullptr},
    {ID_AUTO_CALIBRATE, "自动校准句尾"},
    {ID_AUTO_CALIBRATE_STARTS, "自动校准句首"},
    {ID_UNDO_AUTO_CALIBRATE, "撤销自动校准"},
    {0, nullptr},
    {ID_DICTATION, "听写"},
    {ID_PRACTICE_RECORD, "学习记录"},
    {0, nullptr},
    {ID_SHADOWING, "跟读"},
    {ID_RECORD_TAKE, "录音\tF9"},
    {ID_PLAY_TAKE, "播放录音\tF6"},
    {ID_ORIGINAL_AND_TAKE, "原音和录音\tF7"},
    {ID_DELETE_LESSON_TAKES, "删除本课录音"},
    {0, nullptr},
    {ID_ADD_CARD, "加入卡片\tF10"},
    {ID_CARDS, "卡片"},
    {0, nullptr},
    {ID_LOOK_UP_DICTIONARY, "查词典\tF11"},
};

} // namespace

CStudyTools::CStudyTools(const StudyToolParts& parts) : m_parts(parts)
{
    CCommandTable& commands = m_parts.commands;
    auto bilingual = [this] { return Bilingual(); };
    auto selected = [this] { return m_selected; };
    commands.Add(
        ID_BILINGUAL, [this] { ToggleBilingual(); }, {}, bilingual);
    // The button has an id of its own but shares handler and state with the menu entry, so the two
    // cannot disagree.
    commands.Add(
        ID_BILINGUAL_BUTTON, [this] { ToggleBilingual(); }, {}, bilingual);
    commands.Add(ID_HIDE_SENTENCES, [this] { ToggleSentences(); });
    // Without bilingual display there are no translation lines to hide, so the command is disabled
    // then.
    commands.Add(
        ID_HIDE_TRANSLATIONS, [this] { ToggleTranslations(); }, bilingual);
    commands.Add(
        ID_NEW_WORD, [this] { MarkNewWord(); }, selected);

    // A freshly rendered lesson shows every line, whatever was hidden in the one before.
    m_parts.lesson.WhenRendered(
        [this]
        {
            m_sentencesShown = true;
            m_translationsShown = true;
        });
}

bool CStudyTools::Bilingual() const
{
    return m_parts.settings.Values().comparison;
}

std::unique_ptr<wxMenu> CStudyTools::CreateContextMenu()
{
    m_selected = m_parts.page.IsSelected();
    auto menu = std::make_unique<wxMenu>();
    for (const MenuEntry& entry : kMenuEntries)
    {
        if (entry.id == 0)
        {
            menu->AppendSeparator();
            continue;
        }
        // The null captions become empty strings first, as FromUTF8 needs a string to read.
        wxString caption = wxString::FromUTF8(entry.caption ? entry.caption : "");
        // The caption names what a click will do, not the present state: while the sentences are
        // shown, it offers to hide them.
        if (entry.id == ID_HIDE_SENTENCES)
            caption = wxString::FromUTF8(m_sentencesShown ? "隐藏原文" : "显示原文");
        else if (entry.id == ID_HIDE_TRANSLATIONS)
            caption = wxString::FromUTF8(m_translationsShown ? "隐藏译文" : "显示译文");
        // wxWidgets lets only checkable items carry a check mark, so the entries that show an
        // on/off state are made as such.
        AppendCommand(*menu, m_parts.commands, entry.id, caption,
                      entry.id == ID_BILINGUAL || entry.id == ID_DICTATION ||
                              entry.id == ID_SHADOWING || entry.id == ID_RECORD_TAKE
                          ? wxITEM_CHECK
                          : wxITEM_NORMAL);
    }
    return menu;
}

void CStudyTools::ShowContextMenu()
{
    std::unique_ptr<wxMenu> menu = CreateContextMenu();
    // PopupMenu returns once the menu has closed, so the menu can be owned by this function and
    // freed at its end.
    m_parts.view.PopupMenu(menu.get());
}

void CStudyTools::ToggleBilingual()
{
    // The setting changes even with no lesson open; everything below reads the new value.
    m_parts.settings.Change([](CUserSettings& s) { s.comparison = !s.comparison; });
    // The open lesson gains or loses its translation lines in place: reading goes on where
    // it is, paused or not, and the page keeps the sentence in sight where it is.
    if (!m_parts.lesson.IsOpen())
        return;
    const bool bilingual = Bilingual();
    const std::string translation = bilingual ? m_parts.notes.TranslationText() : "";
    // A text of nothing but line breaks, such as two empty lines, counts as empty. The notice does
    // not take the switch back: bilingual display stays on.
    if (bilingual && translation.find_first_not_of("\r\n") == std::string::npos)
        CMessageBox::Notice("要在“全课译文”文本框加入内容后才能启用双语对照!",
                            wxGetTopLevelParent(&m_parts.view));
    // With bilingual display off the translation is empty, which takes the lines away.
    m_parts.page.ShowTranslationLines(translation, m_parts.notes.NewWordsText());
    // The lines were just put in anew, so they are hidden again if the learner had hidden them;
    // page and m_translationsShown then agree.
    if (bilingual && !m_translationsShown)
        m_parts.page.HideShowTranslations(m_parts.sentences, true);
}

void CStudyTools::ToggleSentences()
{
    const bool hide = m_sentencesShown;
    // The page gets the state to reach, and the flag follows, so the next menu offers the
    // opposite.
    m_parts.page.HideShowRuns(m_parts.sentences, hide);
    m_sentencesShown = !m_sentencesShown;
}

void CStudyTools::ToggleTranslations()
{
    const bool hide = m_translationsShown;
    m_parts.page.HideShowTranslations(m_parts.sentences, hide);
    m_translationsShown = !m_translationsShown;
}

void CStudyTools::MarkNewWord()
{
    const std::string list = m_parts.notes.NewWordsText();
    const std::string entry = m_parts.page.SetNewWords(list);
    // An empty entry means there is nothing to add, and the notes stay as they are. Otherwise, a
    // list "apple" and an entry "pear" give two lines, while an empty list gets no leading line
    // break.
    if (entry.empty())
        return;
    // One entry a line, with the editor's own line break.
    m_parts.notes.SetNewWordsText(list.empty() ? entry : list + "\n" + entry);
}
