/*
 * Makes a timed script for a lesson that has a text but no script yet. Start() reads the text at
 * once and leaves the slow matching against the recording to the worker, which sends percentages
 * to the status bar as it goes. Finish() takes the result, writes the script to the lesson's
 * folder or else to a fallback folder, and has the lesson opened if the learner is still on it.
 * Cancel() stops a run and uses the title kept by Start() for its message.
 */
#include "CTextLessonTiming.h"

#include "CMessageBox.h"
#include "CViewTree.h"
#include "CWxGuiThread.h"
#include "LegacyCodePage.h"
#include "LessonFolder.h"
#include "LessonTextTiming.h"
#include "LyricText.h"
#include "WriteNewFile.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace
{
/// How long a cancelled timing is waited for before its thread is left to end by itself.
constexpr auto kStopWait = std::chrono::milliseconds(500);

std::string Progress(const std::string& title, int percent)
{
    return "正在按录音给“" + title + "”的课文定时：" + std::to_string(percent) +
           "%（按 Esc 或单击状态栏取消）";
}
} // namespace

// The worker receives the post function from m_parts rather than from the parameter; this works
// because the class declares m_parts ahead of m_worker, and members are initialised in that order.
CTextLessonTiming::CTextLessonTiming(const TextLessonParts& parts,
                                     std::unique_ptr<IAudioDecoder> decoder,
                                     std::unique_ptr<ISpeechSynthesiser> synthesiser)
    : m_parts(parts), m_decoder(std::move(decoder)), m_synthesiser(std::move(synthesiser)),
      m_worker(std::make_shared<CWxGuiThread>(), m_parts.post, kStopWait)
{
}

void CTextLessonTiming::Start(const wxTreeItemId& item, const std::string& folder,
                              const std::string& title)
{
    const std::string textPath = LessonTextPath(folder, title);
    const TextReadResult text = ReadLyricText(textPath, LegacyCodePage());
    if (!text.ok)
    {
        CMessageBox::Notice(wxString::FromUTF8("无法读取课文“" + textPath + "”：" + text.error),
                            m_parts.parent);
        return;
    }
    m_timing = title;
    m_parts.showStatus(Progress(title, 0));
    const std::string recording = LessonRecordingPath(folder, title);
    // The voice is asked for here, before the work starts, so the worker gets a plain string and
    // never calls back into the settings. With no callback set it is "".
    const std::string voice = m_parts.voice ? m_parts.voice() : std::string();
    // The work holds what it uses, so that one left behind needs nothing that is gone.
    m_worker.Run(
        [this, recording, voice, title, text = text.text, decoder = m_decoder,
         synthesiser = m_synthesiser](const CWorker::Context& context)
        {
            // Starts at 0 because Start() has already shown 0 %.
            int shown = 0;
            return TimeLessonText(
                recording, text, voice, *decoder, *synthesiser,
                [this, &context, &shown, title](double fraction)
                {
                    const int percent = static_cast<int>(fraction * 100);
                    // Only a change of the whole percent is reported: 0.374 and 0.379 both give
                    // 37, so the second sends nothing.
                    if (percent != shown)
                        context.Report([this, title, percent]
                                       { m_parts.showStatus(Progress(title, percent)); });
                    shown = percent;
                },
                context.StopFlag());
        },
        [this, item, folder, title](const LessonTextTiming& timing)
        { Finish(item, folder, title, timing); });
}

bool CTextLessonTiming::Cancel()
{
    if (!m_worker.IsRunning())
        return false;
    m_worker.Cancel();
    m_parts.showStatus("已取消给“" + m_timing + "”的课文定时，没有写入 LRC 文件。");
    return true;
}

void CTextLessonTiming::Finish(const wxTreeItemId& item, const std::string& folder,
                               const std::string& title, const LessonTextTiming& timing)
{
    if (!timing.ok)
    {
        m_parts.showStatus("");
        CMessageBox::Notice(wxString::FromUTF8("无法按录音给“" + title + "”的课文定时：" +
                                               timing.error + "\n没有写入 LRC 文件。"),
                            m_parts.parent);
        return;
    }
    std::string written = folder + "/" + title + ".lrc";
    NewFileResult result = WriteNewFile(written, timing.lrc);
    std::string where = "课文旁";
    if (!result.ok && result.folderRefused)
    {
        // A folder the learner may not write to (a CD, a shared folder): the data folder.
        written = TimedScriptPath(folder, title);
        // An error here is not examined: the write below decides by its own result whether the
        // learner gets a message.
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(written).parent_path(), error);
        result = WriteNewFile(written, timing.lrc);
        where = "数据文件夹（课文所在文件夹不可写）";
    }
    // A file that already exists is not a failure here; it goes on to be opened, and the last
    // message says it was not rewritten.
    if (!result.ok && !result.exists)
    {
        m_parts.showStatus("");
        CMessageBox::Notice(wxString::FromUTF8("无法写入“" + written + "”：" + result.error),
                            m_parts.parent);
        return;
    }
    // A script that appeared meanwhile is the lesson's: it is opened as it is.
    if (result.ok)
        m_lastScript = written;
    // openSelected takes no item, so it is called only while this lesson still has the focus; a
    // learner who has moved on is not pulled back.
    if (m_parts.tree.GetFocusedItem() == item && m_parts.openSelected)
        m_parts.openSelected();
    m_parts.showStatus(result.ok
                           ? "已按录音给“" + title + "”的 " + std::to_string(timing.sentences) +
                                 " 句定时，写入" + where + "“" + written + "”。"
                           : "“" + written + "”已存在，没有改写。");
}
