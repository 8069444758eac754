#include "COpenLesson.h"

#include "CClickToReadEngine.h"
#include "CLessonLibrary.h"
#include "CLessonPage.h"
#include "CMessageBox.h"
#include "COutputWnd.h"
#include "CSettingsModel.h"
#include "CViewTree.h"
#include "LegacyCodePage.h"
#include "LessonFolder.h"
#include "LyricText.h"
#include "ReportFileError.h"
#include "StoredDocument.h"
#include "WriteStoredDocument.h"

void COpenLesson::OpenSelected(bool reportMissingTranslation)
{
    CClickToReadEngine& engine = m_parts.engine;
    if (engine.CurrentSentence())
    {
        engine.StoreAnnotation();
        Store();
    }
    engine.StopTimers();
    engine.SetActive(false);

    const wxTreeItemId item = m_parts.tree.GetFocusedItem();
    const std::string folderPath = m_parts.tree.IsLessonItem(item)
                                       ? m_parts.library.FolderPathOf(m_parts.tree.GetItemParent(item))
                                       : std::string();
    if (!folderPath.empty())
        Open(item, folderPath, reportMissingTranslation);
    m_parts.notes.SetNotesFont(m_parts.settings.Values().annotationFont);
}

void COpenLesson::Open(const wxTreeItemId& item, const std::string& folderPath,
                       bool reportMissingTranslation)
{
    CClickToReadEngine& engine = m_parts.engine;
    CLessonPage& page = m_parts.page;
    m_item = item;
    // The files go by the name on disk; the lesson key by the name the learner sees.
    const std::string title = m_parts.tree.FileTitleOf(item);
    const std::string shownTitle = m_parts.tree.GetItemText(item).utf8_string();
    const std::string lyricPath = LessonFilePath(folderPath, title, ".lrc");

    const TextReadResult lyric = ReadLyricText(lyricPath, LegacyCodePage());
    if (!lyric.ok)
    {
        // The lesson that was open stays as it was.
        ReportFileError(lyricPath, lyric.error, FileOperation::Read, m_parts.parent);
        return;
    }
    m_dataPath = LessonFilePath(folderPath, title, ".run");
    m_changed = false;
    m_parts.notes.EmptyLessonTexts();
    m_parts.sentences.ClearSentences();
    engine.ForgetCurrentSentence();

    const std::string translation = page.OpenCreateXMLMp3Data(ReadStoredData());
    std::string caption;
    if (m_parts.settings.Values().comparison)
    {
        if (translation.empty() && reportMissingTranslation)
            CMessageBox::Notice("要在“全课译文”文本框加入内容后才能启用双语对照!",
                                m_parts.parent);
        caption = page.AddRun(lyric.text, translation);
    }
    else
    {
        caption = page.AddRun(lyric.text, "");
    }

    const std::string recording = LessonFilePath(folderPath, title, ".mp3");
    engine.LoadRecording(recording, FolderDisplayName(folderPath), shownTitle);
    if (onLoaded)
    {
        LoadedLesson loaded;
        loaded.lyricPath = lyricPath;
        loaded.hasSentences = m_parts.sentences.Count() > 0;
        if (m_parts.player.Duration() <= 0)
            loaded.unplayableRecording = recording;
        onLoaded(loaded);
    }
    page.SetNewWordsColor(m_parts.notes.NewWordsText());
    if (onCaption)
        onCaption(caption);
}

std::string COpenLesson::ReadStoredData()
{
    const StoredDocument stored = ReadStoredDocument(m_dataPath, LegacyCodePage());
    if (stored.state == StoredDocument::State::Unreadable)
        ReportFileError(m_dataPath, stored.problem, FileOperation::Read, m_parts.parent);
    return stored.text;
}

void COpenLesson::Store()
{
    if (m_dataPath.empty())
        return;
    // The page rebuilds the lesson data document from what the program holds now.
    CLessonPage& page = m_parts.page;
    page.RemoveRuns();
    page.AddAnnotationsToXML(m_parts.sentences);
    page.AddNewWordsToXML(m_parts.notes.NewWordsText());
    if (WriteStoredDocument(m_dataPath, page.AddTranslationToXML(m_parts.notes.TranslationText()),
                            m_parts.parent))
        m_changed = false;
}

void COpenLesson::ForgetFolder(const wxTreeItemId& folder)
{
    if (m_item.IsOk() && (m_item == folder || m_parts.tree.GetItemParent(m_item) == folder))
        m_item.Unset();
}

void COpenLesson::SelectNeighbour(bool next)
{
    if (!m_item.IsOk())
        return;
    // Only within the folder, and no wrapping round at either end.
    const wxTreeItemId sibling =
        next ? m_parts.tree.GetNextSibling(m_item) : m_parts.tree.GetPrevSibling(m_item);
    if (sibling.IsOk())
        m_parts.tree.SelectItem(sibling);
}
