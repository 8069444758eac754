#include "CAutoCalibration.h"

#include "CCommandTable.h"
#include "CLessonPage.h"
#include "COpenLesson.h"
#include "CPauseCache.h"
#include "CSentenceTable.h"
#include "CStudyTools.h"
#include "RecordingAnalysis.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
/// How often the status bar shows the analysis' progress.
constexpr int kPollMs = 100;
/// How long a stopped analysis is waited for before its thread is left to end by itself:
/// a decoding notices the stop within a packet or a short wait for data, but a read that
/// the system holds (a stalled network folder) can last for good.
constexpr auto kStopWait = std::chrono::milliseconds(500);
} // namespace

/// One analysis, shared by the calibration and the worker that runs it.
struct CAutoCalibration::Job
{
    std::string recording;
    /// The opening of the lesson the analysis is for.
    std::uint64_t lesson = 0;
    std::atomic<bool> cancel{false};
    std::atomic<int> percent{0};
    std::mutex mutex;
    std::condition_variable ended;
    /// Under `mutex`: set once `result` is written.
    bool done = false;
    RecordingAnalysis result;

    bool Done()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
};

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
    Abandon();
}

void CAutoCalibration::Start()
{
    m_job = std::make_shared<Job>();
    m_job->recording = m_parts.lesson.RecordingPath();
    m_job->lesson = m_parts.lesson.Serial();
    m_parts.showStatus("正在分析录音：0%");
    // The worker holds what it uses, so that one left behind needs nothing that is gone.
    m_worker = std::thread(
        [job = m_job, decoder = m_decoder, folder = m_cacheFolder]
        {
            const CPauseCache cache(folder);
            RecordingAnalysis result = AnalyseRecording(
                job->recording, *decoder, cache,
                [&job](double fraction) { job->percent = static_cast<int>(fraction * 100); },
                job->cancel);
            std::lock_guard<std::mutex> lock(job->mutex);
            job->result = std::move(result);
            job->done = true;
            job->ended.notify_all();
        });
    m_poll.Start(kPollMs);
}

void CAutoCalibration::Abandon()
{
    if (!m_worker.joinable())
        return;
    m_job->cancel = true;
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(m_job->mutex);
        ended = m_job->ended.wait_for(lock, kStopWait, [this] { return m_job->done; });
    }
    if (ended)
        m_worker.join();
    else
        m_worker.detach();
}

void CAutoCalibration::Cancel()
{
    if (!m_worker.joinable())
        return;
    m_poll.Stop();
    Abandon();
    m_parts.showStatus("");
}

void CAutoCalibration::OnPoll(wxTimerEvent&)
{
    if (!m_job->Done())
    {
        m_parts.showStatus("正在分析录音：" + std::to_string(m_job->percent.load()) + "%");
        return;
    }
    m_poll.Stop();
    m_worker.join();
    // The sentences change and the page shows them: through the bridge's queue.
    m_parts.post([this, job = m_job] { Finish(job); });
}

void CAutoCalibration::Finish(const std::shared_ptr<Job>& job)
{
    // The lesson may have changed while the work waited in the queue.
    if (job != m_job || job->lesson != m_parts.lesson.Serial())
        return;
    const RecordingAnalysis& result = job->result;
    if (!result.ok)
    {
        m_parts.showStatus("无法分析录音“" + job->recording + "”：" + result.error);
        return;
    }
    m_lastMoved = m_calibration.Apply(m_parts.sentences, result.pauses);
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
