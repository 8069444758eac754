#include "CAutoCalibration.h"

#include "CCommandTable.h"
#include "CLessonPage.h"
#include "COpenLesson.h"
#include "CPauseCache.h"
#include "CSentenceTable.h"
#include "CStudyTools.h"

namespace
{
/// How often the status bar shows the analysis' progress.
constexpr int kPollMs = 100;
} // namespace

CAutoCalibration::CAutoCalibration(const AutoCalibrationParts& parts,
                                   std::unique_ptr<IAudioDecoder> decoder, std::string cacheFolder)
    : m_parts(parts), m_decoder(std::move(decoder)), m_cacheFolder(std::move(cacheFolder))
{
    m_parts.commands.Add(
        CStudyTools::ID_AUTO_CALIBRATE, [this] { Start(); },
        [this]
        {
            return !IsRunning() && m_parts.sentences.Count() > 1 &&
                   !m_parts.lesson.RecordingPath().empty();
        });
    m_parts.commands.Add(
        CStudyTools::ID_UNDO_AUTO_CALIBRATE, [this] { Undo(); },
        [this] { return !IsRunning() && m_calibration.CanUndo(); });
    m_poll.Bind(wxEVT_TIMER, &CAutoCalibration::OnPoll, this);
    // Another lesson: what was found or moved belongs to the one before.
    m_parts.lesson.WhenRendered(
        [this]
        {
            Cancel();
            m_calibration.Forget();
        });
}

CAutoCalibration::~CAutoCalibration()
{
    m_poll.Stop();
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void CAutoCalibration::Start()
{
    m_recording = m_parts.lesson.RecordingPath();
    m_cancel = false;
    m_done = false;
    m_percent = 0;
    m_result = RecordingAnalysis();
    m_parts.showStatus("正在分析录音：0%");
    m_worker = std::thread(
        [this, path = m_recording, folder = m_cacheFolder]
        {
            const CPauseCache cache(folder);
            RecordingAnalysis result = AnalyseRecording(
                path, *m_decoder, cache,
                [this](double fraction) { m_percent = static_cast<int>(fraction * 100); },
                m_cancel);
            m_result = std::move(result);
            m_done = true;
        });
    m_poll.Start(kPollMs);
}

void CAutoCalibration::Cancel()
{
    if (!m_worker.joinable())
        return;
    m_poll.Stop();
    m_cancel = true;
    m_worker.join();
    m_parts.showStatus("");
}

void CAutoCalibration::OnPoll(wxTimerEvent&)
{
    if (!m_done)
    {
        m_parts.showStatus("正在分析录音：" + std::to_string(m_percent.load()) + "%");
        return;
    }
    m_poll.Stop();
    m_worker.join();
    // The sentences change and the page shows them: through the bridge's queue.
    m_parts.post([this] { Finish(); });
}

void CAutoCalibration::Finish()
{
    // The lesson may have changed while the work waited in the queue.
    if (m_recording != m_parts.lesson.RecordingPath())
        return;
    if (!m_result.ok)
    {
        m_parts.showStatus("无法分析录音“" + m_recording + "”：" + m_result.error);
        return;
    }
    m_lastMoved = m_calibration.Apply(m_parts.sentences, m_result.pauses);
    if (m_lastMoved > 0)
    {
        ShowCorrections();
        m_parts.lesson.MarkChanged();
    }
    m_parts.showStatus("自动校准句尾：移动了 " + std::to_string(m_lastMoved) + " 句的句尾。");
}

void CAutoCalibration::Undo()
{
    const int reset = m_calibration.Undo(m_parts.sentences);
    if (reset > 0)
    {
        ShowCorrections();
        m_parts.lesson.MarkChanged();
    }
    m_parts.showStatus("撤销自动校准：" + std::to_string(reset) + " 句的句尾已复原。");
}

void CAutoCalibration::ShowCorrections()
{
    m_parts.page.ShowEndAdjusts(m_parts.sentences);
}
