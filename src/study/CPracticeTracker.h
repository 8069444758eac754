#pragma once

#include "CListenerList.h"
#include "CPracticeStore.h"
#include "EngineEvent.h"
#include "PlaybackStatus.h"

#include <wx/timer.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

class CClickToReadEngine;
class CCommandTable;
class CLessonLibrary;
class CLessonPage;
class COpenLesson;
class wxWindow;

/// The parts of the program the practice record follows and shows itself in.
struct PracticeTrackerParts
{
    CCommandTable& commands;
    CClickToReadEngine& engine;
    COpenLesson& lesson;
    CLessonLibrary& library;
    CLessonPage& page;
    /// Message boxes and the progress dialog open over it.
    wxWindow* parent;
    /// Runs work once no call to the lesson page is under way.
    std::function<void(std::function<void()>)> post;
};

/// Keeps the practice record of the open lesson as the learner practises: a pass played
/// to the sentence's end is a time heard; the time the engine plays, passes and the pauses
/// between them, is practice time, of the day it is counted on (a halt, a learner's pause
/// or no current sentence stop it). The record reaches its file a moment after a change,
/// when the lesson is left and when the program closes; each practised sentence's marker
/// in the page follows it. "学习记录" shows the progress charts of every lesson in the
/// library.
class CPracticeTracker
{
public:
    /// How long after the first unstored change the record is stored by itself.
    static constexpr int kStoreDelayMs = 1000;

    explicit CPracticeTracker(const PracticeTrackerParts& parts);
    ~CPracticeTracker();

    CPracticeTracker(const CPracticeTracker&) = delete;
    CPracticeTracker& operator=(const CPracticeTracker&) = delete;

    /// A dictation answer for the sentence was checked, with its score (0 to 1).
    void RecordDictation(const std::string& startText, double score);
    /// A take of the learner's voice was recorded for the sentence.
    void RecordTake(const std::string& startText);
    /// Lists in the record the takes kept on disk now of the sentences that have had any,
    /// and of `startTextToo`; called when a take was kept.
    void ListKeptTakes(const std::string& startTextToo);
    /// The open lesson's takes were deleted.
    void ClearTakes();

    /// Stores the record now, the practice time under way included. A failure is told
    /// once until a store succeeds again, or every time with `reportAgain`.
    bool Store(bool reportAgain = false);
    /// The last store of the program's run.
    bool StoreAtClose();

    /// The open lesson's record as the program holds it; none with no lesson open.
    const CPracticeStore& OpenRecord() const { return m_store; }
    /// The data of the progress charts: the records of the lessons in the library's
    /// folders, the open one as the program holds it.
    std::string ChartData();
    /// Shows the progress dialog with the charts of ChartData().
    void ShowProgress();

private:
    void OnEvent(const EngineEvent& event);
    void OnPlaying(bool playing);
    /// Adds the practice time under way up to now to the record; it is counted on from now.
    void CountPracticeTime();
    void Changed(const std::string& startText);
    void ShowMarks(bool all);
    void OpenLessonRecord();
    void CloseLessonRecord();
    static std::int64_t Now();

    PracticeTrackerParts m_parts;
    CPracticeStore m_store;
    CListenerList<EngineEvent>::Id m_eventListener = 0;
    CListenerList<PlaybackStatus>::Id m_statusListener = 0;
    /// Since when the engine plays, counted as practice time; none while it does not.
    bool m_playing = false;
    std::chrono::steady_clock::time_point m_playingSince;
    /// The sentences whose markers are to be shown anew.
    std::set<std::string> m_changedMarks;
    bool m_marksPosted = false;
    bool m_failureReported = false;
    wxTimer m_storeTimer;
};
