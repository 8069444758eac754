#pragma once

#include "CEndCalibration.h"
#include "IAudioDecoder.h"
#include "RecordingAnalysis.h"

#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CCommandTable;
class CLessonPage;
class COpenLesson;
class CSentenceTable;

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

/// "自动校准句尾" and "撤销自动校准" of the view's menu: the open lesson's recording is
/// analysed on a worker thread (or its analysis taken from the cache), with its progress in
/// the status bar, and the ends of the sentences the learner has not corrected move to the
/// pauses found (CEndCalibration). Opening another lesson drops an analysis under way and
/// the moves that could be taken back.
class CAutoCalibration
{
public:
    /// Adds the two commands to the table. `decoder` decodes recordings on the worker
    /// thread; the analyses are cached in `cacheFolder`.
    CAutoCalibration(const AutoCalibrationParts& parts, std::unique_ptr<IAudioDecoder> decoder,
                     std::string cacheFolder);
    /// Stops an analysis under way and waits for its thread.
    ~CAutoCalibration();

    CAutoCalibration(const CAutoCalibration&) = delete;
    CAutoCalibration& operator=(const CAutoCalibration&) = delete;

    /// Whether an analysis is under way.
    bool IsRunning() const { return m_worker.joinable(); }
    /// How many sentence ends the last calibration moved; -1 before one finished.
    int LastMoved() const { return m_lastMoved; }

private:
    void Start();
    void Undo();
    void OnPoll(wxTimerEvent& event);
    void Finish();
    void Cancel();
    /// Makes the page's end-adjust fields show the sentences' corrections again.
    void ShowCorrections();

    AutoCalibrationParts m_parts;
    std::unique_ptr<IAudioDecoder> m_decoder;
    std::string m_cacheFolder;
    CEndCalibration m_calibration;
    int m_lastMoved = -1;

    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    std::atomic<int> m_percent{0};
    /// Written by the worker before it sets m_done; read after.
    RecordingAnalysis m_result;
    std::string m_recording;
    wxTimer m_poll;
};
