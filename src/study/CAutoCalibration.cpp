#include "CAutoCalibration.h"

#include "CCommandTable.h"
#include "CLessonPage.h"
#include "COpenLesson.h"
#include "CPauseCache.h"
#include "CSentenceTable.h"
#include "CStudyTools.h"
#include "CWxGuiThread.h"
#include "RecordingAnalysis.h"

#include <chrono>

namespace
{
/// How long a stopped analysis is waited for before its thread is left to end by itself:
/// a decoding notices the stop within a packet or a short wait for data, but a read that
/// the system holds (a stalled network folder) can last for good.
constexpr auto kStopWait = std::chrono::milliseconds(500);
} // namespace

CAutoCalibration::CAutoCalibration(const AutoCalibrationParts& parts,
                                   std::unique_ptr<IAudioDecoder> decoder, std::string cacheFolder)
    : m_parts(parts), m_decoder(std::move(decoder)), m_cacheFolder(std::move(cacheFolder)),
      // The sentences change and the page shows them: through the bridge's queue.
      m_worker(std::make_shared<CWxGuiThread>(), m_parts.post, kStopWait)
{
    m_parts.commands.Add(
        ID_AUTO_CALIBRATE, [this] { Start(Boundary::Ends); },
        [this]
        {
            return !IsRunning() && m_parts.sentences.Count() > 1 &&
                   !m_parts.lesson.RecordingPath().empty();
        });
    // Even a lesson of one sentence has a start to move.
    m_parts.commands.Add(
        ID_AUTO_CALIBRATE_STARTS, [this] { Start(Boundary::Starts); },
        [this]
        {
            return !IsRunning() && m_parts.sentences.Count() > 0 &&
                   !m_parts.lesson.RecordingPath().empty();
        });
    m_parts.commands.Add(
        ID_UNDO_AUTO_CALIBRATE, [this] { Undo(); },
        [this] { return !IsRunning() && (m_ends.CanUndo() || m_starts.CanUndo()); });
    // Another lesson: what was found or moved belongs to the one before.
    m_parts.lesson.WhenRendered(
        [this]
        {
            Cancel();
            m_ends.Forget();
            m_starts.Forget();
        });
}

void CAutoCalibration::Start(Boundary boundary)
{
    const std::string recording = m_parts.lesson.RecordingPath();
    const std::uint64_t lesson = m_parts.lesson.Serial();
    m_parts.showStatus("正在分析录音：0%");
    // The work holds what it uses, so that one left behind needs nothing that is gone.
    m_worker.Run(
        [this, recording, decoder = m_decoder,
         folder = m_cacheFolder](const CWorker::Context& context)
        {
            const CPauseCache cache(folder);
            int shown = 0;
            return AnalyseRecording(
                recording, *decoder, cache,
                [this, &context, &shown](double fraction)
                {
                    // Reaches the calibration only while it waits for this analysis.
                    const int percent = static_cast<int>(fraction * 100);
                    if (percent != shown)
                        context.Report(
                            [this, percent] {
                                m_parts.showStatus("正在分析录音：" + std::to_string(percent) +
                                                   "%");
                            });
                    shown = percent;
                },
                context.StopFlag());
        },
        [this, boundary, recording, lesson](const RecordingAnalysis& result)
        { Finish(boundary, lesson, recording, result); });
}

void CAutoCalibration::Cancel()
{
    if (!m_worker.IsRunning())
        return;
    m_worker.Cancel();
    m_parts.showStatus("");
}

void CAutoCalibration::Finish(Boundary boundary, std::uint64_t lesson, const std::string& recording,
                              const RecordingAnalysis& result)
{
    // The lesson may have changed while the result waited in the queue.
    if (lesson != m_parts.lesson.Serial())
        return;
    if (!result.ok)
    {
        m_parts.showStatus("无法分析录音“" + recording + "”：" + result.error);
        return;
    }
    if (boundary == Boundary::Starts)
    {
        // A moved start shows in no field: the page stays as it is.
        m_lastMoved = m_starts.Apply(m_parts.sentences, result.pauses);
        if (m_lastMoved > 0)
            m_parts.lesson.MarkChanged();
        m_parts.showStatus("自动校准句首：移动了 " + std::to_string(m_lastMoved) + " 句的句首。");
        return;
    }
    m_lastMoved = m_ends.Apply(m_parts.sentences, result.pauses);
    if (m_lastMoved > 0)
    {
        ShowCorrections();
        m_parts.lesson.MarkChanged();
    }
    m_parts.showStatus("自动校准句尾：移动了 " + std::to_string(m_lastMoved) + " 句的句尾。");
}

void CAutoCalibration::Undo()
{
    const bool startsMoved = m_starts.CanUndo();
    const bool endsMoved = m_ends.CanUndo() || !startsMoved;
    const int ends = m_ends.Undo(m_parts.sentences);
    const int starts = m_starts.Undo(m_parts.sentences);
    if (ends > 0)
        ShowCorrections();
    if (ends + starts > 0)
        m_parts.lesson.MarkChanged();
    // Names only the kinds that had moved.
    std::string undone;
    if (endsMoved)
        undone = std::to_string(ends) + " 句的句尾";
    if (startsMoved)
        undone += (undone.empty() ? "" : "、") + std::to_string(starts) + " 句的句首";
    m_parts.showStatus("撤销自动校准：" + undone + "已复原。");
}

void CAutoCalibration::ShowCorrections()
{
    m_parts.page.ShowEndAdjusts(m_parts.sentences);
}
