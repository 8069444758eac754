#pragma once

#include "CEndCalibration.h"
#include "CStartCalibration.h"
#include "CWorker.h"
#include "IAudioDecoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCommandTable;
class CLessonPage;
class COpenLesson;
class CSentenceTable;
struct RecordingAnalysis;

/// The parts of the program the automatic calibration of sentence ends acts on.
struct AutoCalibrationParts
{
    CCommandTable& commands;
    CLessonPage& page;
    CSentenceTable& sentences;
    COpenLesson& lesson;
    /// Runs work through the page bridge's queue.
    std::function<void(std::function<void()>)> post;
    /// Shows a text in the status bar.
    std::function<void(const std::string&)> showStatus;
};

/// "自动校准句尾", "自动校准句首" and "撤销自动校准" of the view's menu: the open lesson's
/// recording is analysed on a worker thread (or its analysis taken from the cache), with its
/// progress in the status bar, and the ends of the sentences the learner has not corrected
/// move to the pauses found (CEndCalibration), or their starts to the speech onsets
/// (CStartCalibration); the undo takes back both. Opening another lesson drops an analysis
/// under way and the moves that could be taken back. Neither that nor closing waits for a worker
/// whose recording does not answer a read: the worker is left to end by itself.
class CAutoCalibration
{
public:
    /// Adds the three commands to the table. `decoder` decodes recordings on the worker
    /// thread; the analyses are cached in `cacheFolder`.
    CAutoCalibration(const AutoCalibrationParts& parts, std::unique_ptr<IAudioDecoder> decoder,
                     std::string cacheFolder);
    /// Stops an analysis under way; waits for its thread only briefly.
    ~CAutoCalibration() = default;

    CAutoCalibration(const CAutoCalibration&) = delete;
    CAutoCalibration& operator=(const CAutoCalibration&) = delete;

    /// Whether an analysis is under way.
    bool IsRunning() const { return m_worker.IsRunning(); }
    /// How many sentence ends or starts the last calibration moved; -1 before one finished.
    int LastMoved() const { return m_lastMoved; }

private:
    /// What a calibration moves.
    enum class Boundary
    {
        Ends,
        Starts,
    };

    void Start(Boundary boundary);
    void Undo();
    void Finish(Boundary boundary, std::uint64_t lesson, const std::string& recording,
                const RecordingAnalysis& result);
    void Cancel();
    /// Makes the page's end-adjust fields show the sentences' corrections again.
    void ShowCorrections();

    AutoCalibrationParts m_parts;
    /// Shared with the workers, which may outlive the calibration.
    std::shared_ptr<IAudioDecoder> m_decoder;
    std::string m_cacheFolder;
    CEndCalibration m_ends;
    CStartCalibration m_starts;
    int m_lastMoved = -1;

    /// Runs the analyses; goes first, so that nothing it hands back finds the rest gone.
    CWorker m_worker;
};
