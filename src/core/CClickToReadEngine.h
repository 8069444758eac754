#pragma once

#include "CListenerList.h"
#include "CSentenceTable.h"
#include "EngineEvent.h"
#include "IEnginePage.h"
#include "IEngineTimers.h"
#include "IPlayer.h"
#include "ISentenceNotes.h"
#include "PlaybackStatus.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Turns a click on a sentence into playing exactly that stretch of the recording, a set
/// number of times with a pause between, and then going on to the next sentence.
///
/// The engine keeps one current sentence of the table. Playing it seeks the player to the
/// sentence's start and polls the position (timer 0, every 100 ms) until the sentence's
/// end; the pause between plays is timer 1. With no pause and going on by itself, the last
/// play of a sentence flows into the next one without a seek.
///
/// A lesson without a playable recording (missing or unreadable, the player's duration
/// reads 0) is still read sentence by sentence: selecting one underlines it and shows its
/// notes, and nothing plays, no timer runs and nothing moves on by itself.
///
/// What it does with its sentences (a sentence started or left, a pass started or ended, a
/// pause began) it tells the listeners of Events(), which it knows nothing of.
///
/// Its parts are interfaces, so the timing is tested on a fake player and fake timers.
class CClickToReadEngine
{
public:
    CClickToReadEngine(CSentenceTable& sentences, IPlayer& player, IEnginePage& page,
                       ISentenceNotes& notes, IEngineTimers& timers);

    /// Gives the lesson view the keyboard focus (a new lesson starts there).
    void SetFocusViewCallback(std::function<void()> focusView) { m_focusView = focusView; }

    // ---- what the learner and the page ask for -----------------------------------------
    /// A click on a sentence (or on its translation line).
    void SetPlayPosition(const std::string& startText);
    /// A click beside a sentence: halts where the player stands.
    void StopPlay();
    /// Makes the sentence with this start text current and plays it if allowed.
    void SelectSentence(const std::string& startText);
    /// Plays the current sentence from its start.
    void PlayCurrentSentence();
    void NextSentence();
    void PreviousSentence();
    void GoToFirstSentence();
    /// Pauses while playing, resumes where the player stands otherwise.
    void TogglePause();
    /// Writes the annotation editor's text into the current sentence.
    void StoreAnnotation();
    /// Stops what the open lesson does and starts opening the next lesson's recording, so
    /// that it opens while the lesson is rendered; LoadRecording() finishes it.
    void PrepareRecording(const std::string& mp3Path);
    /// Opens a recording for the lesson just rendered and selects its first sentence.
    void LoadRecording(const std::string& mp3Path, const std::string& folderText,
                       const std::string& title);
    /// What opening the lesson now loaded would sound first, by the settings as they
    /// are: where its first sentence's play begins, where it halts (nothing when it
    /// flows on into the next sentence), and where the first sentence ends. Nothing when
    /// opening would play nothing.
    struct OpeningPlay
    {
        double start = 0;
        std::optional<double> end;
        /// A play begun before the lesson is open halts here even when the lesson's own
        /// play flows on: nothing could stop it otherwise while the page is not there.
        double limit = 0;
    };
    std::optional<OpeningPlay> FirstSentencePlay() const;
    /// A tick of timer 0 or 1.
    void OnTimer(int id);

    // ---- state that lesson opening and the study tools change --------------------------
    void StopTimers();
    /// No sentence is current any more (a new lesson is about to be rendered).
    void ForgetCurrentSentence();
    CRun* CurrentSentence() const { return m_current; }
    /// Whether a recording is loaded that can play (its duration is known and not 0).
    bool HasRecording() const;

    /// The learner has started playback in this lesson: every selection plays.
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    /// The next end of a play is a preview of a changed end: no pause, no repeat, no move.
    void SetEndAdjustPreview() { m_endAdjustPreview = true; }
    bool EndAdjustPreview() const { return m_endAdjustPreview; }
    /// While the find tool is open, selecting a sentence does not start playback by itself.
    void SetFindMode(bool findMode) { m_findMode = findMode; }

    // ---- settings -----------------------------------------------------------------------
    void SetRepeatCount(int count);
    int RepeatCount() const { return m_repeatCount; }
    void SetSpan(int milliseconds)
    {
        m_span = milliseconds;
        KeepHandOverSeamless();
    }
    int Span() const { return m_span; }
    void SetAutoNext(bool autoNext)
    {
        m_autoNext = autoNext;
        KeepHandOverSeamless();
    }
    bool AutoNext() const { return m_autoNext; }
    void SetAutoPlay(bool autoPlay) { m_autoPlay = autoPlay; }
    bool AutoPlay() const { return m_autoPlay; }
    /// The speed of each pass of a sentence: pass k at the k-th, every further pass at the
    /// last. An empty list plays every pass at the slider's speed. A new list holds at
    /// once, for the pass under way or, between passes, for the next.
    void SetPassSpeeds(std::vector<double> speeds);
    const std::vector<double>& PassSpeeds() const { return m_passSpeeds; }
    /// The learner set the speed slider to `rate`. Without a list of speeds every pass
    /// plays at it from now on. With one it holds for the rest of the pass under way, or,
    /// between passes, for the next; the pass after that takes the list again.
    void SetSliderRate(double rate);
    /// The pause after each pass as a multiple of how long the pass sounded: the
    /// sentence's stretch of the recording divided by the speed it ended at. 0 keeps the
    /// fixed pause of SetSpan().
    void SetPauseFactor(double factor);
    double PauseFactor() const { return m_pauseFactor; }
    /// The speed the player plays at now (1 is the recording's own).
    double Rate() const { return m_rate; }

    /// Folder item text, "/", lesson title of the loaded recording; "" before the first.
    const std::string& LessonKey() const { return m_lessonKey; }
    int PlayedCount() const { return m_playedCount; }

    static constexpr int kPollIntervalMs = 100;

    // ---- what the learner sees of it ----------------------------------------------------
    /// Whether the current sentence plays or is halted, and which of its passes.
    PlaybackStatus Status() const;
    /// Adds a listener, told the status now and then whenever it has changed, once the
    /// request or timer tick that changed it is done. The id is for StopFollowingStatus().
    CListenerList<PlaybackStatus>::Id
    FollowStatus(std::function<void(const PlaybackStatus&)> listener);
    void StopFollowingStatus(CListenerList<PlaybackStatus>::Id id) { m_statusListeners.Remove(id); }
    /// Those told what the engine does with its sentences, in the order it did it, once the
    /// request or timer tick that did it is done: a listener may ask anything of the engine.
    CListenerList<EngineEvent>& Events() { return m_events; }

private:
    /// Tells the event listeners what happened and the status listeners of a change once
    /// the outermost request is done.
    class RequestScope;
    void TellListeners();
    void TellStatus();
    /// Notes an event of the current sentence, told when the outermost request is done.
    void Tell(EngineEvent::Kind kind, int pass = 0, int pauseMs = 0);
    /// Makes `run` (or none) the current sentence; the one left and the one started are told.
    void MakeCurrent(CRun* run);
    /// A pass of the current sentence starts sounding.
    void StartPass();
    /// The engine's timers, with a note of which of them run.
    void StartTimer(int id, int intervalMs);
    void StopTimer(int id);
    bool PlayConditionHolds() const;
    /// Stops whatever waits on a play when there is nothing to play.
    void HaltWithoutRecording();
    double LimitOf(const CRun& run) const;
    bool TakesSeamlessHandOver() const;
    /// Lets the player halt by itself at the current sentence's limit when the play that
    /// starts from `position` will end in a pause there, so no audio sounds past the limit
    /// while the poll catches up; a play that flows on into the next sentence gets none.
    void ArmPauseAtLimit(double position);
    /// A setting changed during a play: a play that now flows on must not halt.
    void KeepHandOverSeamless();
    /// A speed or pause setting changed during a play: a play that now flows on must not
    /// halt, and one that now ends in a pause halts at the limit by itself.
    void FollowHandOver();
    /// Goes on to the next sentence after the last pass, telling that it went by itself.
    void MoveOnItsOwn();
    /// The speed pass `pass` (from 1) of the current sentence plays at by the settings.
    double PassRate(int pass) const;
    /// The speed of the pass about to start: the slider's, when the learner set it
    /// between passes, else the pass's own.
    double TakeNextPassRate();
    void ApplyRate(double rate);
    /// Whether a pass ends in no pause at all.
    bool NoPauseAfterPass() const { return m_span == 0 && m_pauseFactor <= 0; }
    /// How long the pause after the pass just ended lasts.
    int PauseAfterPassMs() const;

    CSentenceTable& m_sentences;
    IPlayer& m_player;
    IEnginePage& m_page;
    ISentenceNotes& m_notes;
    IEngineTimers& m_timers;
    std::function<void()> m_focusView;

    CRun* m_current = nullptr;
    /// The current sentence's key and number, kept apart from it: the table may be
    /// emptied before the engine forgets the sentence.
    std::string m_currentStartText;
    int m_currentNumber = 0;
    /// A pass of the current sentence has started and has neither ended nor been cut off;
    /// a pause by the learner keeps it under way.
    bool m_passUnderWay = false;
    int m_playedCount = 0;
    bool m_seekOnPlay = true;
    bool m_active = false;
    bool m_endAdjustPreview = false;
    bool m_findMode = false;
    /// Whether the player holds a pause point (SetPauseAt) for the play under way.
    bool m_pauseAtSet = false;

    int m_repeatCount = 3;
    int m_span = 0;
    double m_pauseFactor = 0;
    std::vector<double> m_passSpeeds;
    double m_sliderRate = 1.0;
    double m_rate = 1.0;
    /// The slider's speed for the next pass, set between passes while a list holds.
    std::optional<double> m_nextPassRate;
    bool m_autoNext = true;
    bool m_autoPlay = true;
    std::string m_lessonKey;

    bool m_timerRunning[2] = {false, false};
    CListenerList<PlaybackStatus> m_statusListeners;
    PlaybackStatus m_toldStatus;
    int m_requestDepth = 0;
    CListenerList<EngineEvent> m_events;
    std::deque<EngineEvent> m_pendingEvents;
    bool m_tellingEvents = false;
    /// Set while the engine goes on to the next sentence by itself.
    bool m_movingOnItsOwn = false;
};
