#include "CClickToReadEngine.h"

#include "PassSpeeds.h"
#include "SentenceRange.h"

#include <algorithm>
#include <cmath>

CClickToReadEngine::CClickToReadEngine(CSentenceTable& sentences, IPlayer& player,
                                       IEnginePage& page, ISentenceNotes& notes,
                                       IEngineTimers& timers)
    : m_sentences(sentences), m_player(player), m_page(page), m_notes(notes), m_timers(timers)
{
}

class CClickToReadEngine::RequestScope
{
public:
    explicit RequestScope(CClickToReadEngine& engine) : m_engine(engine)
    {
        ++m_engine.m_requestDepth;
    }
    ~RequestScope()
    {
        if (--m_engine.m_requestDepth == 0)
            m_engine.TellListeners();
    }
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

private:
    CClickToReadEngine& m_engine;
};

bool CClickToReadEngine::PlayConditionHolds() const
{
    return (!m_findMode && m_autoPlay) || m_active;
}

bool CClickToReadEngine::HasRecording() const
{
    return m_player.Duration() > 0;
}

double CClickToReadEngine::LimitOf(const CRun& run) const
{
    // The script's end even past the recording's: the player tells a halt there from
    // reaching the recording's end, and a play flows on only from the next sentence's start.
    return SentenceRangeOf(m_sentences, run, kDurationNotKnown).end;
}

bool CClickToReadEngine::TakesSeamlessHandOver() const
{
    // The next sentence's first pass flows on only at the speed this one ends at: a
    // speed changed on the way would let the next sentence's start sound at this one's.
    return NoPauseAfterPass() && m_playedCount + 1 == m_repeatCount && m_autoNext &&
           !m_endAdjustPreview && PassRate(1) == m_rate;
}

void CClickToReadEngine::ArmPauseAtLimit(double position)
{
    // The poll still ends the play; the played count it will see is the one now, as the
    // count grows only at the end of a play.
    const double limit = m_current ? LimitOf(*m_current) : 0;
    if (m_current && !TakesSeamlessHandOver() && position < limit)
    {
        m_player.SetPauseAt(limit);
        m_pauseAtSet = true;
    }
    else if (m_pauseAtSet)
    {
        m_player.ClearPauseAt();
        m_pauseAtSet = false;
    }
}

void CClickToReadEngine::KeepHandOverSeamless()
{
    if (m_pauseAtSet && TakesSeamlessHandOver())
    {
        m_player.ClearPauseAt();
        m_pauseAtSet = false;
    }
}

void CClickToReadEngine::FollowHandOver()
{
    KeepHandOverSeamless();
    if (!m_pauseAtSet && m_current && m_passUnderWay && m_timerRunning[IEngineTimers::kPoll] &&
        !TakesSeamlessHandOver())
        ArmPauseAtLimit(m_player.CurrentPosition());
}

double CClickToReadEngine::PassRate(int pass) const
{
    return SpeedOfPass(m_passSpeeds, pass).value_or(m_sliderRate);
}

double CClickToReadEngine::TakeNextPassRate()
{
    const double rate = m_nextPassRate.value_or(PassRate(m_playedCount + 1));
    m_nextPassRate.reset();
    return rate;
}

void CClickToReadEngine::ApplyRate(double rate)
{
    if (rate == m_rate)
        return;
    m_rate = rate;
    m_player.SetRate(rate);
}

void CClickToReadEngine::SetPassSpeeds(std::vector<double> speeds)
{
    RequestScope scope(*this);
    m_passSpeeds = std::move(speeds);
    m_nextPassRate.reset();
    ApplyRate(PassRate(m_playedCount + 1));
    FollowHandOver();
}

void CClickToReadEngine::SetSliderRate(double rate)
{
    RequestScope scope(*this);
    m_sliderRate = rate;
    if (!m_passSpeeds.empty() && !m_passUnderWay)
        m_nextPassRate = rate;
    ApplyRate(rate);
    FollowHandOver();
}

void CClickToReadEngine::SetPauseFactor(double factor)
{
    RequestScope scope(*this);
    m_pauseFactor = factor;
    FollowHandOver();
}

int CClickToReadEngine::PauseAfterPassMs() const
{
    if (m_pauseFactor <= 0 || !m_current)
        return m_span;
    // Media time over the speed is the time the pass took to sound.
    const SentenceRange range = SentenceRangeOf(m_sentences, *m_current, m_player.Duration());
    const double sounded = std::max(range.end - range.start, 0.0) / m_rate;
    return static_cast<int>(std::lround(m_pauseFactor * sounded * 1000));
}

void CClickToReadEngine::SetPlayPosition(const std::string& startText)
{
    RequestScope scope(*this);
    m_active = true;
    SelectSentence(startText);
}

void CClickToReadEngine::SelectSentence(const std::string& startText)
{
    RequestScope scope(*this);
    m_playedCount = 0;
    if (m_current)
    {
        m_page.SetRemoveUnderline(m_current->m_startText, false);
        StoreAnnotation();
    }
    MakeCurrent(m_sentences.FindSentence(startText));
    if (!m_current)
    {
        // What played belonged to the sentence left; nothing is current to go on with.
        StopTimers();
        m_player.Pause();
        return;
    }
    m_notes.ShowSentenceNotes(m_current->m_number, m_current->m_annotation);
    PlayCurrentSentence();
}

void CClickToReadEngine::StoreAnnotation()
{
    if (m_current)
        m_current->m_annotation = m_notes.AnnotationText();
}

void CClickToReadEngine::PlayCurrentSentence()
{
    RequestScope scope(*this);
    if (!m_current)
        return;
    m_page.SetRemoveUnderline(m_current->m_startText, true);
    if (!HasRecording())
    {
        HaltWithoutRecording();
        return;
    }
    const double start = SentenceRangeOf(m_sentences, *m_current, m_player.Duration()).start;
    const bool plays = PlayConditionHolds();
    // The speed goes before the seek: a player may go back to its position after a change.
    if (plays)
        ApplyRate(TakeNextPassRate());
    if (m_seekOnPlay)
        m_player.SetCurrentPosition(start);
    if (plays)
    {
        ArmPauseAtLimit(start);
        if (m_seekOnPlay)
            m_player.Play();
        m_seekOnPlay = true;
        StartTimer(IEngineTimers::kPoll, kPollIntervalMs);
        StartPass();
    }
}

void CClickToReadEngine::OnTimer(int id)
{
    RequestScope scope(*this);
    if (!HasRecording())
    {
        // The recording went away under a play: a play that never sounded neither counts
        // nor moves on.
        HaltWithoutRecording();
        return;
    }
    if (id == IEngineTimers::kPause)
    {
        StopTimer(IEngineTimers::kPause);
        if (m_playedCount < m_repeatCount)
            PlayCurrentSentence();
        else if (m_autoNext)
            MoveOnItsOwn();
        return;
    }
    if (id != IEngineTimers::kPoll || !m_current)
        return;

    if (TakesSeamlessHandOver() && m_player.CurrentPosition() >= LimitOf(*m_current))
    {
        // The player keeps playing into the next sentence, which starts without a seek.
        ++m_playedCount;
        m_passUnderWay = false;
        Tell(EngineEvent::Kind::PassEnded, m_playedCount);
        m_seekOnPlay = false;
        StopTimer(IEngineTimers::kPoll);
        MoveOnItsOwn();
        return;
    }

    // Each reading is a new one: the player moves on between them. A reading of 0 is the
    // player stopped at the end of the recording, unless it says it still plays: at the
    // very start of the recording a player may read 0 until its first sound.
    const double end = SentenceRangeOf(m_sentences, *m_current, m_player.Duration()).end;
    const bool ended =
        m_player.CurrentPosition() >= end ||
        (m_player.CurrentPosition() == 0 && m_player.PlayState() != IPlayer::kPlaying);
    if (!ended)
        return;

    ++m_playedCount;
    m_passUnderWay = false;
    Tell(EngineEvent::Kind::PassEnded, m_playedCount);
    m_seekOnPlay = true;
    m_player.Pause();
    StopTimer(IEngineTimers::kPoll);
    if ((m_playedCount < m_repeatCount || m_autoNext) && !m_endAdjustPreview)
    {
        const int pauseMs = PauseAfterPassMs();
        StartTimer(IEngineTimers::kPause, pauseMs);
        Tell(EngineEvent::Kind::PauseStarted, 0, pauseMs);
    }
    m_endAdjustPreview = false;
}

void CClickToReadEngine::NextSentence()
{
    RequestScope scope(*this);
    if (!m_current)
    {
        GoToFirstSentence();
        return;
    }
    StopTimer(IEngineTimers::kPause);
    if (const CRun* next = m_sentences.Next(*m_current))
        SelectSentence(next->m_startText);
    else
        GoToFirstSentence();
}

void CClickToReadEngine::MoveOnItsOwn()
{
    m_movingOnItsOwn = true;
    NextSentence();
    m_movingOnItsOwn = false;
}

void CClickToReadEngine::PreviousSentence()
{
    RequestScope scope(*this);
    if (!m_current)
    {
        GoToFirstSentence();
        return;
    }
    StopTimer(IEngineTimers::kPause);
    if (const CRun* before = m_sentences.Previous(*m_current))
        SelectSentence(before->m_startText);
}

void CClickToReadEngine::GoToFirstSentence()
{
    RequestScope scope(*this);
    if (m_focusView)
        m_focusView();
    m_playedCount = 0;
    const std::string first = m_sentences.FirstStartText();
    if (m_sentences.FindSentence(first))
        SelectSentence(first);
}

void CClickToReadEngine::StopPlay()
{
    RequestScope scope(*this);
    StopTimers();
    m_player.Pause();
    if (m_current)
        m_page.SetRemoveUnderline(m_current->m_startText, false);
}

void CClickToReadEngine::TogglePause()
{
    RequestScope scope(*this);
    if (!HasRecording())
    {
        // Nothing to resume: the key shows where the learner is, as the others do. The
        // player may still be sounding a play begun before any lesson was open.
        m_player.Pause();
        if (m_current)
            PlayCurrentSentence();
        else
            GoToFirstSentence();
        return;
    }
    const int state = m_player.PlayState();
    if (state == IPlayer::kStopped || state == IPlayer::kPaused)
    {
        if (PlayConditionHolds())
        {
            // After a pass ended, the next takes its own speed.
            if (m_current && !m_passUnderWay)
                ApplyRate(TakeNextPassRate());
            // Playback resumes where the player stands, which may be past the limit.
            ArmPauseAtLimit(m_player.CurrentPosition());
            if (m_seekOnPlay)
                m_player.Play();
            m_seekOnPlay = true;
            StartTimer(IEngineTimers::kPoll, kPollIntervalMs);
            // Paused within a pass, the pass goes on; after a pass ended, another begins.
            if (m_current && !m_passUnderWay)
                StartPass();
        }
    }
    else if (state == IPlayer::kReady)
    {
        GoToFirstSentence();
    }
    else
    {
        StopTimers();
        m_player.Pause();
    }
}

void CClickToReadEngine::PrepareRecording(const std::string& mp3Path)
{
    RequestScope scope(*this);
    // Nothing of the lesson that was open may run while the new recording opens.
    StopTimers();
    m_player.PrepareMedia(mp3Path);
}

void CClickToReadEngine::LoadRecording(const std::string& mp3Path, const std::string& folderText,
                                       const std::string& title)
{
    RequestScope scope(*this);
    m_lessonKey = folderText + "/" + title;
    StopTimers();
    // The player may already be sounding this lesson's first sentence, begun at program
    // start before the page could say what the sentences are. If that play is the one
    // opening would start, it goes on and the engine takes it over where it has got to.
    const std::optional<double> ahead = m_player.PlayBegunAhead(mp3Path);
    const std::optional<OpeningPlay> opening = FirstSentencePlay();
    const bool takeOver = ahead && opening && std::abs(*ahead - opening->start) < 0.0005;
    if (!takeOver)
    {
        // A play begun ahead that is not this lesson's ends before its halt is let go.
        if (ahead)
            m_player.Stop();
        m_player.ClearPauseAt();
        m_pauseAtSet = false;
    }
    m_player.LoadMedia(mp3Path);
    if (takeOver && HasRecording())
    {
        // The play holds the first sentence's pause point; selecting the sentence arms it
        // anew and starts the poll without going back to the start. It may have halted
        // already: at the first sentence's end, or where the learner paused it.
        const bool halted = m_player.PlayState() == IPlayer::kPaused;
        const bool pausedByLearner = halted && m_player.CurrentPosition() < opening->limit - 0.001;
        m_pauseAtSet = true;
        m_seekOnPlay = false;
        GoToFirstSentence();
        if (pausedByLearner)
        {
            // It stays paused on the first sentence; the pause key resumes it.
            StopTimers();
            m_seekOnPlay = true;
        }
        else if (halted && !m_pauseAtSet)
        {
            // Only the closed lesson held it at the first sentence's end: it flows on.
            m_player.Play();
        }
        return;
    }
    m_player.Stop();
    GoToFirstSentence();
}

std::optional<CClickToReadEngine::OpeningPlay> CClickToReadEngine::FirstSentencePlay() const
{
    // As GoToFirstSentence() after LoadRecording() would play it: the learner has not yet
    // started anything in a lesson just opened.
    const CRun* first = m_sentences.FindSentence(m_sentences.FirstStartText());
    if (!first || m_findMode || !m_autoPlay)
        return std::nullopt;
    // The recording is not open yet; the player halts at its end by itself.
    const SentenceRange range = SentenceRangeOf(m_sentences, *first, kDurationNotKnown);
    OpeningPlay play;
    play.start = range.start;
    play.limit = range.end;
    // A play begun ahead sounds at the recording's own speed, before any setting is read.
    if (SpeedOfPass(m_passSpeeds, 1).value_or(1.0) != 1.0)
        return std::nullopt;
    const bool flowsOn = NoPauseAfterPass() && m_repeatCount == 1 && m_autoNext;
    if (!flowsOn && play.start < play.limit)
        play.end = play.limit;
    return play;
}

void CClickToReadEngine::HaltWithoutRecording()
{
    StopTimers();
    // A preview of a changed end that cannot sound is over, and a hand-over that found
    // nothing to flow into is too: neither may fall on a later play.
    m_endAdjustPreview = false;
    m_seekOnPlay = true;
    // A pass that cannot sound to its end is cut off.
    m_passUnderWay = false;
}

void CClickToReadEngine::StopTimers()
{
    RequestScope scope(*this);
    StopTimer(IEngineTimers::kPoll);
    StopTimer(IEngineTimers::kPause);
}

void CClickToReadEngine::StartTimer(int id, int intervalMs)
{
    m_timerRunning[id] = true;
    m_timers.StartTimer(id, intervalMs);
}

void CClickToReadEngine::StopTimer(int id)
{
    m_timerRunning[id] = false;
    m_timers.StopTimer(id);
}

void CClickToReadEngine::ForgetCurrentSentence()
{
    RequestScope scope(*this);
    MakeCurrent(nullptr);
}

void CClickToReadEngine::MakeCurrent(CRun* run)
{
    if (m_current)
        Tell(EngineEvent::Kind::SentenceLeft);
    m_current = run;
    m_currentStartText = run ? run->m_startText : std::string();
    m_currentNumber = run ? run->m_number : 0;
    m_passUnderWay = false;
    // A speed the learner set between passes was for this sentence's next pass only.
    m_nextPassRate.reset();
    if (m_current)
        Tell(EngineEvent::Kind::SentenceStarted);
}

void CClickToReadEngine::StartPass()
{
    m_passUnderWay = true;
    Tell(EngineEvent::Kind::PassStarted, m_playedCount + 1);
}

void CClickToReadEngine::Tell(EngineEvent::Kind kind, int pass, int pauseMs)
{
    EngineEvent event;
    event.kind = kind;
    event.startText = m_currentStartText;
    event.number = m_currentNumber;
    event.pass = pass;
    event.pauseMs = pauseMs;
    if (pass > 0)
        event.rate = m_rate;
    if (kind == EngineEvent::Kind::SentenceStarted)
        event.movedOnItsOwn = m_movingOnItsOwn;
    m_pendingEvents.push_back(std::move(event));
}

void CClickToReadEngine::SetRepeatCount(int count)
{
    RequestScope scope(*this);
    m_repeatCount = count;
    KeepHandOverSeamless();
}

PlaybackStatus CClickToReadEngine::Status() const
{
    PlaybackStatus status;
    status.rate = m_rate;
    if (!m_current || !HasRecording())
        return status;
    // The pause between passes belongs to the reading: the learner has not halted it.
    status.state = m_timerRunning[IEngineTimers::kPoll] || m_timerRunning[IEngineTimers::kPause]
                       ? PlaybackStatus::State::Playing
                       : PlaybackStatus::State::Paused;
    // A count of 0 plays once, as 1 does. While the pause between passes runs, the pass
    // shown is the one just heard.
    status.passes = std::max(m_repeatCount, 1);
    const int pass = m_timerRunning[IEngineTimers::kPause] ? m_playedCount : m_playedCount + 1;
    status.pass = std::clamp(pass, 1, status.passes);
    return status;
}

CListenerList<PlaybackStatus>::Id
CClickToReadEngine::FollowStatus(std::function<void(const PlaybackStatus&)> listener)
{
    m_toldStatus = Status();
    listener(m_toldStatus);
    return m_statusListeners.Add(std::move(listener));
}

void CClickToReadEngine::TellListeners()
{
    // Events that a listener's own request adds are told after the ones still waiting,
    // by the loop already telling them.
    if (!m_tellingEvents)
    {
        m_tellingEvents = true;
        while (!m_pendingEvents.empty())
        {
            const EngineEvent event = std::move(m_pendingEvents.front());
            m_pendingEvents.pop_front();
            m_events.Notify(event);
        }
        m_tellingEvents = false;
    }
    TellStatus();
}

void CClickToReadEngine::TellStatus()
{
    const PlaybackStatus status = Status();
    if (status == m_toldStatus)
        return;
    m_toldStatus = status;
    m_statusListeners.Notify(status);
}
