/*
 * Records the learner's takes of a sentence, plays them back and compares them with the original.
 * A take starts by command or, with the mode on, from the engine's pause event; StartTake opens
 * the recorder and begins decoding the original, OnMeter polls the samples, and StopTake puts the
 * result in m_latest and hands it to KeepAndCompare. That gives the slow work to a worker, whose
 * results come back to the page and the listeners. m_take is set while a take is under way and
 * decides what commands, timers and events do. StopTake needs it set, so callers test it first.
 */
#include "CShadowing.h"

#include "CClickToReadEngine.h"
#include "CCommandTable.h"
#include "CLessonLibrary.h"
#include "CLessonPage.h"
#include "CMessageBox.h"
#include "COpenLesson.h"
#include "CSettingsModel.h"
#include "CWorker.h"
#include "CommandIds.h"
#include "IAudioDecoder.h"
#include "IAudioEncoder.h"
#include "IPlayer.h"
#include "IRecorder.h"
#include "ITakePlayer.h"
#include "OriginalSentence.h"
#include "SentenceRange.h"
#include "TakeComparison.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace
{
/// How often the original of "原音和录音" is looked at for its end.
constexpr int kOriginalPollMs = 20;
/// How near its end the original counts as ended, seconds: the player halts there itself.
constexpr double kOriginalEndSlack = 0.01;
// MeterText spreads these over a range of 50 dB, so one step stands for 5 dB.
constexpr int kMeterSteps = 10;

// Rounds to three decimals, so 0.12345 becomes about 0.123.
nlohmann::json Rounded(const std::vector<float>& values)
{
    nlohmann::json list = nlohmann::json::array();
    for (float value : values)
        list.push_back(std::round(value * 1000) / 1000);
    return list;
}

// Rounds to two decimals. A value that is not finite becomes null instead of being dropped, so the
// entries after it keep their index.
nlohmann::json Rounded(const std::vector<double>& values)
{
    nlohmann::json list = nlohmann::json::array();
    for (double value : values)
        list.push_back(std::isfinite(value) ? nlohmann::json(std::round(value * 100) / 100)
                                            : nlohmann::json(nullptr));
    return list;
}

/// The comparison as the page draws it.
std::string ComparisonJson(const TakeComparison& comparison)
{
    // A score outside 0..1 is clamped before it is scaled: 0.876 gives 88 and 1.2 gives 100.
    const auto percent = [](double score)
    { return int(std::lround(std::clamp(score, 0.0, 1.0) * 100)); };
    return nlohmann::json{{"rhythm", percent(comparison.rhythm)},
                          {"intonation", percent(comparison.intonation)},
                          {"frameSeconds", comparison.frameSeconds},
                          {"originalWave", Rounded(comparison.originalWave)},
                          {"takeWave", Rounded(comparison.takeWave)},
                          {"originalPitch", Rounded(comparison.originalPitch)},
                          {"takePitch", Rounded(comparison.takePitch)},
                          {"takeHasSpeech", comparison.takeHasSpeech}}
        .dump();
}

/// The status bar's level meter for a peak level of 0..1.
std::string MeterText(float peak)
{
    // The steps follow decibels, so a normal voice fills most of the bar.
    const double db = peak > 0 ? 20 * std::log10(peak) : -100;
    // A peak of 1 is 0 dB and lights all 10 steps; 0.1 is -20 dB, so (-20 + 50) / 50 * 10 lights
    // 6. Silence was set to -100 dB, as log10 has no finite value for 0; that gives -10, which the
    // clamp turns into 0.
    const int lit = std::clamp(int(std::lround((db + 50) / 50 * kMeterSteps)), 0, kMeterSteps);
    std::string bar;
    for (int k = 0; k < kMeterSteps; ++k)
        bar += k < lit ? "█" : "░";
    return "正在录音  " + bar;
}

// What the keeping worker hands back. An empty path means no file was kept; keepError then may
// hold the reason to show.
struct KeptTake
{
    std::string path;
    std::string keepError;
};
} // namespace

// The handlers registered here capture this, so the object has to stay where it is for as long as
// they can be called.
CShadowing::CShadowing(const ShadowingParts& parts, ShadowingSound sound)
    : m_parts(parts), m_sound(std::move(sound))
{
    CCommandTable& commands = m_parts.commands;
    const auto lessonOpen = [this] { return m_parts.lesson.IsOpen(); };
    commands.Add(
        ID_SHADOWING, [this] { ToggleMode(); }, {}, [this] { return m_on; });
    commands.Add(
        ID_RECORD_TAKE, [this] { ToggleRecording(); }, {}, [this] { return IsRecording(); });
    commands.Add(ID_PLAY_TAKE, [this] { PlayLatestTake(); });
    commands.Add(ID_ORIGINAL_AND_TAKE, [this] { PlayOriginalAndTake(); });
    commands.Add(
        ID_DELETE_LESSON_TAKES, [this] { DeleteLessonTakes(); }, lessonOpen);
    // The id is kept because the destructor needs it to take this listener off the engine again.
    m_eventListener =
        m_parts.engine.Events().Add([this](const EngineEvent& event) { OnEvent(event); });
    // StopTake fills m_latest, so m_latest is cleared after it; the other way round, the closed
    // lesson's take would stay in memory.
    m_parts.lesson.WhenClosed(
        [this]
        {
            StopSounds();
            if (m_take)
                StopTake();
            m_latest = {};
        });
    m_meter.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnMeter(); });
    m_pauseEnd.Bind(wxEVT_TIMER,
                    [this](wxTimerEvent&)
                    {
                        if (m_take && m_take->automatic)
                            StopTake();
                    });
    m_original.Bind(wxEVT_TIMER,
                    [this](wxTimerEvent&)
                    {
                        // The player may not read as playing at the very first look.
                        const bool playing = m_parts.player.PlayState() == IPlayer::kPlaying;
                        m_originalSounded = m_originalSounded || playing;
                        // With an end at 12.5 s, the original counts as ended from 12.49 s on. The
                        // first test covers a player that halts short of that point, but only
                        // after it has been seen playing.
                        if ((m_originalSounded && !playing) ||
                            m_parts.player.CurrentPosition() >= m_originalEnd - kOriginalEndSlack)
                            EndOriginal();
                    });
}

// A take under way is dropped here: the recorder is stopped directly, without StopTake, so no new
// comparison or keeping starts while the object goes away.
CShadowing::~CShadowing()
{
    m_meter.Stop();
    m_pauseEnd.Stop();
    m_original.Stop();
    m_parts.engine.Events().Remove(m_eventListener);
    if (m_takePlayer)
        m_takePlayer->Stop();
    if (m_recorder && m_recorder->IsRecording())
        m_recorder->Stop();
}

// Dropping both objects makes the next Recorder() and TakePlayer() calls build theirs from the new
// factories.
void CShadowing::UseSound(ShadowingSound sound)
{
    m_recorder.reset();
    m_takePlayer.reset();
    m_sound = std::move(sound);
}

// Made on the first call and reused after it. The factory has to be set and to return an object,
// as the result is dereferenced at once.
IRecorder& CShadowing::Recorder()
{
    if (!m_recorder)
        m_recorder = m_sound.recorder();
    return *m_recorder;
}

// Code that merely wants silence tests m_takePlayer itself instead of calling this, so that no
// player is made just to be stopped.
ITakePlayer& CShadowing::TakePlayer()
{
    if (!m_takePlayer)
        m_takePlayer = m_sound.takePlayer();
    return *m_takePlayer;
}

void CShadowing::Tell(const std::string& text) const
{
    if (m_parts.status)
        m_parts.status(text);
}

// Covers the workers of KeepAndCompare; the one that decodes the original ahead does not count as
// busy.
bool CShadowing::IsBusy() const
{
    return std::any_of(m_workers.begin(), m_workers.end(),
                       [](const std::unique_ptr<CWorker>& worker) { return worker->IsRunning(); });
}

void CShadowing::ToggleMode()
{
    m_on = !m_on;
    m_failureTold = false;
    // Takes start in the pause after a pass: without one, the mode would do nothing.
    if (m_on && m_parts.engine.Span() <= 0 && m_parts.engine.PauseFactor() <= 0)
        Tell("跟读在每遍之后的间隔里录音：请在“设置”中设置间隔时间或间隔按句长。");
    // Switching off ends a take the mode started, while one started by hand goes on until its own
    // command stops it.
    if (!m_on)
    {
        if (m_take && m_take->automatic)
            StopTake();
        m_parts.page.ClearTakeComparison();
    }
}

void CShadowing::OnEvent(const EngineEvent& event)
{
    switch (event.kind)
    {
    // A take already under way is left alone, and a pause without length starts none.
    case EngineEvent::Kind::PauseStarted:
        if (m_on && !m_take && event.pauseMs > 0)
        {
            // StartTake reports failure by leaving m_take empty, so the timer for the end of the
            // pause is set only when recording really began.
            StartTake(event.startText, true);
            if (m_take)
                m_pauseEnd.StartOnce(event.pauseMs);
        }
        break;
    case EngineEvent::Kind::PassStarted:
    case EngineEvent::Kind::SentenceLeft:
        // The pause is over, or the learner went elsewhere: the take ends with it, and
        // so does the original and take under way.
        if (m_take)
            StopTake();
        // Only the polling ends here; unlike StopSounds, this neither pauses the player nor clears
        // its pause point.
        m_original.Stop();
        break;
    default:
        break;
    }
}

void CShadowing::ToggleRecording()
{
    if (m_take)
    {
        StopTake();
        return;
    }
    const CRun* current = m_parts.engine.CurrentSentence();
    if (!m_parts.lesson.IsOpen() || !current)
    {
        Tell("请先点选要跟读的句子。");
        return;
    }
    // Copied before the engine is halted, so that StartTake does not depend on the engine's
    // sentence pointer afterwards.
    const std::string startText = current->m_startText;
    // A take by hand has the lesson to itself: the engine halts where it is.
    StopSounds();
    m_parts.engine.StopPlay();
    StartTake(startText, false);
}

void CShadowing::StartTake(const std::string& startText, bool automatic)
{
    std::string error;
    // The recorder starts before any state changes, so after a failure there is no take, no meter
    // and nothing to undo.
    if (!Recorder().Start(error))
    {
        if (!automatic || !m_failureTold)
            Tell(error);
        // A failed take by hand sets this back to false, so the next automatic failure is told
        // again; further automatic ones in a row stay silent.
        m_failureTold = automatic;
        return;
    }
    // The path and the start text are copied into the take, which so stays tied to its own lesson
    // and sentence when the learner moves on.
    m_take = Take{m_parts.lesson.RecordingPath(), startText, automatic, 0};
    DecodeOriginalAhead(startText);
    // A new detector for each take, so speech heard in the last one cannot end this one. It has to
    // exist before the meter starts, because OnMeter feeds it.
    m_speechEnd = std::make_unique<CSpeechEndDetector>(Recorder().SampleRate());
    Tell(MeterText(0));
    m_meter.Start(kMeterIntervalMs);
}

// Counts the samples polled so far: 24000 at a rate of 48000 give 0.5 s. It trails the real
// recording by up to about one meter interval, and is 0 with no take.
double CShadowing::RecordedSeconds() const
{
    return m_take && m_recorder ? double(m_take->polled) / m_recorder->SampleRate() : 0;
}

void CShadowing::OnMeter()
{
    if (!m_take)
        return;
    // Asks from the count already polled, so each sample reaches the meter and the detector once,
    // and the bar shows the level since the last look rather than the loudest of the whole take.
    const std::vector<float> samples = Recorder().Samples(m_take->polled);
    m_take->polled += samples.size();
    float peak = 0;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    Tell(MeterText(peak));
    m_speechEnd->Feed(samples.data(), samples.size());
    if (!Recorder().IsRecording())
    {
        // The sound server or the input went away: what was recorded is kept, and the
        // learner is told why the take ended.
        const std::string failure = Recorder().Failure();
        // StopTake empties the status bar, so the failure is fetched before it and told after it.
        StopTake();
        if (!failure.empty())
            Tell(failure);
        // m_take is empty by now, and the test below would dereference it.
        return;
    }
    // A take by hand is not ended by silence; the learner may pause within it.
    if (m_take->automatic && m_speechEnd->SpeechEnded())
        StopTake();
}

// Needs a take under way. Every way a take ends, except destruction, comes through here.
void CShadowing::StopTake()
{
    m_meter.Stop();
    m_pauseEnd.Stop();
    // Copied out so that m_take can be reset first: listeners told below then already see
    // IsRecording() as false.
    const Take take = *m_take;
    m_take.reset();
    std::vector<float> samples = Recorder().Stop();
    Tell("");
    // With nothing recorded, m_latest keeps the take before, and no listener is told.
    if (samples.empty())
        return;
    // Stored before the listeners are told, so one that plays the latest take at once gets this
    // one.
    m_latest = {take.recordingPath, take.startText, std::move(samples), Recorder().SampleRate()};
    m_takes.Notify(take.startText);
    KeepAndCompare(m_latest);
}

// Leaves the range untouched when the open lesson has no sentence with that start text.
bool CShadowing::RangeOf(const std::string& startText, SentenceRange& range) const
{
    const CRun* run = m_parts.sentences.FindSentence(startText);
    if (!run)
        return false;
    range = SentenceRangeOf(m_parts.sentences, *run, m_parts.player.Duration());
    return true;
}

void CShadowing::DecodeOriginalAhead(const std::string& startText)
{
    DecodedOriginal wanted{m_parts.lesson.RecordingPath(), {}, nullptr};
    if (!RangeOf(startText, wanted.range))
        return;
    // Repeating a sentence reuses its decoded original. If samples is still null, because decoding
    // failed or is not finished, it is decoded anew.
    if (m_decodedOriginal.recordingPath == wanted.recordingPath &&
        m_decodedOriginal.range == wanted.range && m_decodedOriginal.samples)
        return;
    // Replaces the last sentence's entry at once, samples included, so KeepAndCompare cannot take
    // old samples for the new range.
    m_decodedOriginal = wanted;
    if (!m_originalDecoder)
        m_originalDecoder = std::make_unique<CWorker>(m_parts.gui, m_parts.post);
    std::shared_ptr<IAudioDecoder> decoder = m_sound.decoder();
    const int rate = Recorder().SampleRate();
    // The work has its own copies and does not touch this object; the members are read and written
    // in the second function, which receives the result.
    m_originalDecoder->Run(
        [decoder, wanted, rate](const CWorker::Context& context)
        {
            std::vector<float> original;
            std::string error;
            if (!DecodeOriginalSentence(*decoder, wanted.recordingPath, rate, wanted.range,
                                        context.StopFlag(), original, error))
                original.clear();
            return original;
        },
        [this, wanted](std::vector<float> original)
        {
            // An empty result means decoding failed, and a different path or range means another
            // sentence has been asked for since. Either way samples is left alone, and
            // KeepAndCompare can decode for itself.
            if (!original.empty() && m_decodedOriginal.recordingPath == wanted.recordingPath &&
                m_decodedOriginal.range == wanted.range)
                m_decodedOriginal.samples =
                    std::make_shared<const std::vector<float>>(std::move(original));
        });
}

void CShadowing::KeepAndCompare(const LatestTake& take)
{
    // Finished workers are cleared out here, so the list does not grow with every take of a
    // session.
    m_workers.remove_if([](const std::unique_ptr<CWorker>& worker)
                        { return !worker->IsRunning(); });
    SentenceRange range;
    const bool compare = RangeOf(take.startText, range);
    // The original decoded while the learner spoke, when it is the one wanted.
    std::shared_ptr<const std::vector<float>> decoded;
    // When decoding ahead is still running this yields null, and the worker below decodes the
    // original itself.
    if (m_decodedOriginal.recordingPath == take.recordingPath && m_decodedOriginal.range == range)
        decoded = m_decodedOriginal.samples;
    // The worker gets its own copy, because the argument refers to m_latest, which the next take
    // or a closed lesson replaces while the worker may still read.
    auto samples = std::make_shared<const std::vector<float>>(take.samples);
    std::shared_ptr<IAudioEncoder> encoder = m_sound.encoder();
    std::shared_ptr<IAudioDecoder> decoder = m_sound.decoder();
    // A setting of 0 or less counts as 1 MB. Widening comes before the multiplication, as 4096 MB
    // are 4294967296 bytes, one more than 32 bits hold.
    const std::uint64_t limit =
        std::uint64_t(std::max(1, m_parts.settings.Values().takesLimitMb)) * 1024 * 1024;
    auto& worker = m_workers.emplace_back(std::make_unique<CWorker>(m_parts.gui, m_parts.post));
    worker->Run(
        [self = this, samples, encoder, decoder, decoded, range, compare, files = m_sound.files,
         folders = m_parts.library.FolderPaths(), recordingPath = take.recordingPath,
         startText = take.startText, rate = take.sampleRate, limit](const CWorker::Context& context)
        {
            KeptTake kept;
            // The comparison shows first; the take is kept after it, also when a later
            // take comes: only the comparison gives way.
            std::vector<float> original;
            std::string error;
            // A sentence without a range, a requested stop or an original that cannot be decoded
            // skips the comparison without a message; keeping the take below still runs.
            if (compare && !context.StopRequested() &&
                (decoded || DecodeOriginalSentence(*decoder, recordingPath, rate, range,
                                                   context.StopFlag(), original, error)))
            {
                auto comparison = std::make_shared<const TakeComparison>(
                    CompareTake(decoded ? *decoded : original, *samples, rate, context.StopFlag()));
                // Sent ahead of the final result, so the page need not wait until the file is
                // written.
                context.Report([self, recordingPath, startText, comparison]
                               { self->ShowComparison(recordingPath, startText, *comparison); });
            }
            kept.path =
                files.keep(recordingPath, startText, *samples, rate, *encoder, kept.keepError);
            // Room is made only after the new take was kept; a failed one costs no older take.
            if (!kept.path.empty())
                files.keepUnder(folders, limit);
            return kept;
        },
        [this, startText = take.startText, recordingPath = take.recordingPath](KeptTake kept)
        {
            // A failure to keep is told whichever lesson is open by then, but the listeners hear
            // of a kept take only while its own lesson is.
            if (!kept.keepError.empty())
                Tell("无法保存录音：" + kept.keepError);
            else if (!kept.path.empty() && m_parts.lesson.RecordingPath() == recordingPath)
                m_takesKept.Notify(startText);
        });
}

void CShadowing::ShowComparison(const std::string& recordingPath, const std::string& startText,
                                const TakeComparison& comparison)
{
    if (m_parts.lesson.RecordingPath() == recordingPath)
        m_parts.page.ShowTakeComparison(startText, ComparisonJson(comparison));
}

// Sets sampleRate only when there is a take to read; callers go by whether the result is empty.
std::vector<float> CShadowing::TakeOfCurrentSentence(int& sampleRate)
{
    const CRun* current = m_parts.engine.CurrentSentence();
    if (!current || !m_parts.lesson.IsOpen())
        return {};
    const std::string& recordingPath = m_parts.lesson.RecordingPath();
    // Both are compared, since another lesson may have a sentence with the same start text.
    if (m_latest.recordingPath == recordingPath && m_latest.startText == current->m_startText)
    {
        sampleRate = m_latest.sampleRate;
        return m_latest.samples;
    }
    const std::vector<std::string> kept =
        m_sound.files.takesOf(recordingPath, current->m_startText);
    if (kept.empty())
        return {};
    std::vector<float> samples;
    std::string error;
    std::atomic<bool> cancel{false};
    // Decoding goes to the recorder's rate, which makes the recorder if there is none yet; with no
    // kept file the method has returned before that.
    sampleRate = Recorder().SampleRate();
    // Runs to its end within this call, with the chunks appended in turn; cancel is there for the
    // signature and stays false.
    if (!m_sound.decoder()->Decode(
            kept.front(), sampleRate,
            [&samples](const float* chunk, std::size_t count)
            { samples.insert(samples.end(), chunk, chunk + count); },
            [](double) {}, cancel, error))
    {
        Tell("无法读取录音“" + kept.front() + "”：" + error);
        return {};
    }
    return samples;
}

bool CShadowing::PlayTake(const std::vector<float>& samples, int sampleRate)
{
    std::string error;
    if (TakePlayer().Play(samples, sampleRate, {}, error))
        return true;
    Tell(error);
    return false;
}

void CShadowing::PlayLatestTake()
{
    // Ending the take first makes it the latest one, so pressing play while recording plays what
    // was just said.
    if (m_take)
        StopTake();
    int rate = 0;
    const std::vector<float> samples = TakeOfCurrentSentence(rate);
    // Checked before anything is silenced, so a sentence without a take does not interrupt the
    // engine.
    if (samples.empty())
    {
        Tell("这一句还没有录音。");
        return;
    }
    StopSounds();
    m_parts.engine.StopPlay();
    PlayTake(samples, rate);
}

void CShadowing::PlayOriginalAndTake()
{
    if (m_take)
        StopTake();
    const CRun* current = m_parts.engine.CurrentSentence();
    int rate = 0;
    std::vector<float> samples = TakeOfCurrentSentence(rate);
    if (samples.empty())
    {
        Tell("这一句还没有录音。");
        return;
    }
    StopSounds();
    m_parts.engine.StopPlay();
    // The sentence needs no null test: without a current one, TakeOfCurrentSentence returned
    // nothing and the method has ended.
    const SentenceRange range =
        SentenceRangeOf(m_parts.sentences, *current, m_parts.player.Duration());
    // Without a recording there is no original to play, so the take sounds alone.
    if (!m_parts.engine.HasRecording())
    {
        PlayTake(samples, rate);
        return;
    }
    m_takeAfterOriginal = std::move(samples);
    m_takeAfterOriginalRate = rate;
    m_originalEnd = range.end;
    m_originalSounded = false;
    m_parts.player.SetCurrentPosition(range.start);
    // The player halts at the end by itself, and the timer notices it. For a range of 3.2 to 5.8
    // s, playing starts at 3.2, and the first look at 5.79 or later goes on to the take.
    m_parts.player.SetPauseAt(range.end);
    m_parts.player.Play();
    m_original.Start(kOriginalPollMs);
}

void CShadowing::EndOriginal()
{
    m_original.Stop();
    m_parts.player.Pause();
    // Left in place, the pause point could halt later playing at the end of this sentence.
    m_parts.player.ClearPauseAt();
    PlayTake(m_takeAfterOriginal, m_takeAfterOriginalRate);
    m_takeAfterOriginal.clear();
}

void CShadowing::StopSounds()
{
    // The lesson's player is paused only when it plays the original for shadowing. Playing by the
    // engine is not touched, so callers that want it halted call StopPlay as well.
    if (m_original.IsRunning())
    {
        m_original.Stop();
        m_parts.player.Pause();
        m_parts.player.ClearPauseAt();
    }
    if (m_takePlayer)
        m_takePlayer->Stop();
}

void CShadowing::DeleteLessonTakes()
{
    if (!m_parts.lesson.IsOpen())
        return;
    const int answer =
        CMessageBox::Show(wxString::FromUTF8("删除本课的全部录音吗？删除后无法恢复。"),
                          CMessageBox::AppTitle(), wxYES_NO | wxICON_QUESTION, m_parts.parent);
    if (answer != wxYES)
        return;
    // The take under way is ended only after the learner agreed, and before the workers are waited
    // for, so its file is written first and then deleted with the others.
    if (m_take)
        StopTake();
    StopSounds();
    // Takes still being kept are kept before they are deleted.
    for (auto& worker : m_workers)
        worker->Finish();
    std::string error;
    // On failure the latest take and the comparison stay, and no listener is told.
    if (!m_sound.files.deleteLesson(m_parts.lesson.RecordingPath(), error))
    {
        Tell("无法删除本课录音：" + error);
        return;
    }
    // Otherwise the deleted take could still be played from memory.
    m_latest = {};
    m_parts.page.ClearTakeComparison();
    m_takesDeleted.Notify(true);
    Tell("已删除本课录音。");
}
