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
#include "LessonScript.h"
#include "ReportFileError.h"
#include "SetAsideFile.h"
#include "StoredDocument.h"
#include "TextRecordFile.h"

#include <filesystem>
#include <system_error>

COpenLesson::COpenLesson(const LessonParts& parts) : m_parts(parts), m_sentences(parts.sentences)
{
    m_autosave.Bind(wxEVT_TIMER, &COpenLesson::OnAutosave, this);
}

namespace
{
/// Sets a flag for as long as it lives.
class CFlagScope
{
public:
    explicit CFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CFlagScope() { m_flag = false; }

private:
    bool& m_flag;
};
} // namespace

void COpenLesson::OpenSelected(bool reportMissingTranslation)
{
    CClickToReadEngine& engine = m_parts.engine;
    // Edits made while no sentence was current are stored too.
    if (engine.CurrentSentence() || m_changed)
    {
        engine.StoreAnnotation();
        Store();
    }
    OpenItem(m_parts.tree.GetFocusedItem(), reportMissingTranslation);
}

void COpenLesson::OpenItem(const wxTreeItemId& item, bool reportMissingTranslation)
{
    CFlagScope opening(m_opening);
    m_parts.engine.StopTimers();
    m_parts.engine.SetActive(false);
    const std::string folderPath =
        m_parts.tree.IsLessonItem(item)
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
    const std::string lyricPath = LessonScriptPath(folderPath, title);
    std::error_code missing;
    if (onUntimedText && !std::filesystem::exists(lyricPath, missing) &&
        !LessonTextPath(folderPath, title).empty())
    {
        onUntimedText(item, folderPath, title);
        return;
    }
    const LessonScript lyric = ReadLessonScript(lyricPath, LegacyCodePage());
    if (!lyric.ok)
    {
        // The lesson that was open stays as it was.
        ReportFileError(lyricPath, lyric.error, FileOperation::Read, m_parts.parent);
        return;
    }
    if (IsOpen())
        for (const std::function<void()>& listener : m_closedListeners)
            listener();
    m_serial = ++m_opens;
    m_dataPath = LessonFilePath(folderPath, title, ".run");
    m_scriptPath = lyricPath;
    m_folderPath = folderPath;
    m_title = title;
    m_recordingPath.clear();
    m_changed = false;
    m_keepFile = false;
    m_failureReported = false;
    m_autosave.Stop();
    m_parts.notes.EmptyLessonTexts();
    m_parts.sentences.ClearSentences();
    m_sentences.Read(lyric);
    m_parts.sentences.SetScriptEnds(lyric.ends);
    engine.ForgetCurrentSentence();
    // The recording opens while the page shows the lesson.
    const std::string recording = LessonRecordingPath(folderPath, title);
    engine.PrepareRecording(recording);

    const std::string translation = LoadStoredData();
    const bool bilingual = m_parts.settings.Values().comparison;
    if (bilingual && translation.empty() && reportMissingTranslation)
        CMessageBox::Notice("要在“全课译文”文本框加入内容后才能启用双语对照!", m_parts.parent);
    m_sentences.SetTranslation(bilingual ? translation : "");
    std::string caption;
    if (lyric.subtitles)
    {
        // A subtitle script has no title of its own: the caption is the lesson's name.
        page.AddScript(lyric.text, bilingual ? translation : "");
        caption = shownTitle;
    }
    else
        caption = page.AddRun(lyric.text, bilingual ? translation : "");
    // A lyric file without a title of its own is named by its file.
    if (caption.empty())
        caption = shownTitle;
    for (const std::function<void()>& listener : m_renderedListeners)
        listener();

    engine.LoadRecording(recording, FolderDisplayName(folderPath), shownTitle);
    m_recordingPath = engine.HasRecording() ? recording : std::string();
    if (onLoaded)
    {
        LoadedLesson loaded;
        loaded.lyricPath = lyricPath;
        loaded.hasSentences = m_parts.sentences.Count() > 0;
        loaded.brokenCues = lyric.brokenCues;
        if (!engine.HasRecording())
            loaded.unplayableRecording = recording;
        onLoaded(loaded);
    }
    page.SetNewWordsColor(m_parts.notes.NewWordsText());
    if (onColoured)
        onColoured();
    if (onCaption)
        onCaption(caption);
    for (const std::function<void()>& listener : m_openedListeners)
        listener();
}

std::string COpenLesson::LoadStoredData()
{
    const StoredDocument stored = ReadStoredDocument(m_dataPath, LegacyCodePage());
    const std::string translation = m_parts.page.OpenCreateXMLMp3Data(stored.text);
    if (stored.state == StoredDocument::State::Unreadable ||
        stored.state == StoredDocument::State::Empty)
        KeepAside(stored.problem);
    else if (stored.HasText() && !m_parts.page.LessonDataUsable())
        KeepAside("内容已损坏");
    return translation;
}

void COpenLesson::Reopen()
{
    if (m_dataPath.empty() || m_opening)
        return;
    // The old page's documents are gone: the file is written from the sentences and the
    // editors over what it holds now, and read back by the new page.
    const StoredDocument stored = ReadStoredDocument(m_dataPath, LegacyCodePage());
    if (stored.HasText())
        m_parts.page.KeepLessonData(stored.text);
    m_parts.engine.StoreAnnotation();
    Store();
    if (m_item.IsOk())
        OpenItem(m_item, false);
}

void COpenLesson::KeepAside(const std::string& problem)
{
    // The learner's file is kept under another name; the lesson opens with empty notes and
    // the next store writes a fresh file.
    const SetAsideResult moved = SetAsideFile(m_dataPath);
    m_keepFile = !moved.ok;
    const std::string text =
        moved.ok ? "课文数据文件“" + m_dataPath + "”无法使用（" + problem + "），已改名为“" +
                       moved.newPath + "”保留。本课的译文、注释和生词从空白开始。"
                 : "课文数据文件“" + m_dataPath + "”无法使用（" + problem + "），也无法改名保留（" +
                       moved.error + "）。本课的笔记不会写入该文件。";
    CMessageBox::Show(wxString::FromUTF8(text), "提示", wxOK | wxICON_WARNING, m_parts.parent);
}

void COpenLesson::MarkChanged()
{
    m_changed = true;
    // Counted from the first change, so steady typing cannot put the store off.
    if (!m_autosave.IsRunning())
        m_autosave.StartOnce(kAutosaveDelayMs);
}

void COpenLesson::OnAutosave(wxTimerEvent&)
{
    m_parts.post(
        [this]
        {
            if (!m_changed || m_opening)
                return;
            m_parts.engine.StoreAnnotation();
            Store();
        });
}

void COpenLesson::Store()
{
    Write(false);
}

bool COpenLesson::StoreAtClose()
{
    m_autosave.Stop();
    return Write(true);
}

bool COpenLesson::Write(bool reportAgain)
{
    if (m_dataPath.empty())
        return true;
    // A lesson half opened has no sentences yet: storing it would lose its notes.
    if (m_opening || m_keepFile)
        return false;
    // A lesson the learner has not changed is on disk as it is, or has nothing to keep.
    if (!m_changed)
        return true;
    // The page rebuilds the lesson data document from what the program holds now.
    CLessonPage& page = m_parts.page;
    page.RemoveRuns();
    page.AddAnnotationsToXML(m_parts.sentences);
    page.AddNewWordsToXML(m_parts.notes.NewWordsText());
    const std::string document = page.AddTranslationToXML(m_parts.notes.TranslationText());
    // The page could not answer: the file stays as it was, and the notes in memory.
    if (document.empty())
        return false;
    const FileWriteResult written = WriteTextRecordFile(m_dataPath, document);
    if (written.ok)
    {
        m_changed = false;
        m_failureReported = false;
        return true;
    }
    m_changed = true;
    if (!m_failureReported || reportAgain)
    {
        const std::string text = "无法保存课文数据文件“" + m_dataPath + "”：" + written.error +
                                 "。原来的文件未被改动；" +
                                 (reportAgain ? "程序关闭后，这次写的译文、注释和生词将无法保留。"
                                              : "你写的内容仍在程序中，稍后会再次保存。");
        CMessageBox::Show(wxString::FromUTF8(text), CMessageBox::AppTitle(),
                          wxOK | wxICON_ERROR | wxCENTRE, m_parts.parent);
    }
    m_failureReported = true;
    return false;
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
