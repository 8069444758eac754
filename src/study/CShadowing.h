#pragma once

#include "CListenerList.h"
#include "CSpeechEndDetector.h"
#include "EngineEvent.h"
#include "SentenceRange.h"
#include "TakeFiles.h"

#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CClickToReadEngine;
struct TakeComparison;
class CCommandTable;
class CLessonLibrary;
class CLessonPage;
class COpenLesson;
class CSentenceTable;
class CSettingsModel;
class CWorker;
class IAudioDecoder;
class IAudioEncoder;
class IGuiThread;
class IPlayer;
class IRecorder;
class ITakePlayer;
class wxWindow;

/// The parts of the program shadowing acts on.
struct ShadowingParts
{
    CCommandTable& commands;
    CClickToReadEngine& engine;
    /// The lesson's player, for the original before a take.
    IPlayer& player;
    CSentenceTable& sentences;
    COpenLesson& lesson;
    CLessonPage& page;
    CLessonLibrary& library;
    CSettingsModel& settings;
    /// The question before deleting takes opens over it.
    wxWindow* parent;
    std::shared_ptr<IGuiThread> gui;
    /// Runs work once no call to the lesson page is under way.
    std::function<void(std::function<void()>)> post;
    /// Shows a message, or the level meter, in the status bar; "" gives the bar back.
    std::function<void(const std::string&)> status;
};

/// What shadowing records, plays, keeps and decodes with. Each is made at its first use,
/// so a learner who never records never connects to the sound server.
struct ShadowingSound
{
    std::function<std::unique_ptr<IRecorder>()> recorder;
    std::function<std::unique_ptr<ITakePlayer>()> takePlayer;
    /// One for each take, used on a worker's thread.
    std::function<std::unique_ptr<IAudioEncoder>()> encoder;
    /// One for each use, also on a worker's thread.
    std::function<std::unique_ptr<IAudioDecoder>()> decoder;
    TakeFiles files;
};

/// Shadowing: the learner records a take of the current sentence ("录音", a second press
/// stops it; the engine halts meanwhile), hears it ("播放录音") or the original and then
/// the take ("原音和录音"), and sees under the sentence how the take's rhythm and
/// intonation follow the original. In shadowing mode ("跟读", not stored) a take starts by
/// itself in the pause after each pass and stops at the end of the learner's speech or of
/// the pause, while the engine goes on as usual.
///
/// A take sounds from memory at once; keeping it (beside the lesson, within the size limit
/// of all takes) and comparing it run on a worker. The level meter is the status bar's
/// message field while a take is recorded.
class CShadowing
{
public:
    /// How often the level meter and the end of speech are looked at.
    static constexpr int kMeterIntervalMs = 40;

    CShadowing(const ShadowingParts& parts, ShadowingSound sound);
    ~CShadowing();

    CShadowing(const CShadowing&) = delete;
    CShadowing& operator=(const CShadowing&) = delete;

    /// Replaces what records, plays and keeps takes; before the first take.
    void UseSound(ShadowingSound sound);

    bool IsOn() const { return m_on; }
    void ToggleMode();
    bool IsRecording() const { return m_take.has_value(); }
    /// How long the take under way is, as far as the level meter has seen it.
    double RecordedSeconds() const;
    /// "录音": starts a take of the current sentence, or stops the one under way.
    void ToggleRecording();
    /// "播放录音"
    void PlayLatestTake();
    /// "原音和录音"
    void PlayOriginalAndTake();
    /// "删除本课录音": asks, then deletes the open lesson's takes.
    void DeleteLessonTakes();

    /// Told the sentence's start text of every take recorded.
    CListenerList<std::string>& Takes() { return m_takes; }
    /// Told the sentence's start text of every take kept on disk (older takes may have
    /// gone to make room for it).
    CListenerList<std::string>& TakesKept() { return m_takesKept; }
    /// Told once the open lesson's takes are deleted.
    CListenerList<bool>& TakesDeleted() { return m_takesDeleted; }
    /// Whether a take is being kept or compared.
    bool IsBusy() const;

private:
    struct Take
    {
        std::string recordingPath;
        std::string startText;
        bool automatic = false;
        std::size_t polled = 0;
    };
    struct LatestTake
    {
        std::string recordingPath;
        std::string startText;
        std::vector<float> samples;
        int sampleRate = 0;
    };

    void OnEvent(const EngineEvent& event);
    void StartTake(const std::string& startText, bool automatic);
    void StopTake();
    void OnMeter();
    void KeepAndCompare(const LatestTake& take);
    /// Shows a take's comparison under its sentence, when its lesson is still open.
    void ShowComparison(const std::string& recordingPath, const std::string& startText,
                        const TakeComparison& comparison);
    /// Decodes the original of the sentence starting at `startText` while the learner
    /// speaks, so that the comparison need not wait for it.
    void DecodeOriginalAhead(const std::string& startText);
    /// The sentence's range in the open lesson, and whether it has one.
    bool RangeOf(const std::string& startText, SentenceRange& range) const;
    /// The latest take of the current sentence: from memory, else from its file; empty
    /// with none.
    std::vector<float> TakeOfCurrentSentence(int& sampleRate);
    bool PlayTake(const std::vector<float>& samples, int sampleRate);
    void EndOriginal();
    void StopSounds();
    IRecorder& Recorder();
    ITakePlayer& TakePlayer();
    void Tell(const std::string& text) const;

    ShadowingParts m_parts;
    ShadowingSound m_sound;
    std::unique_ptr<IRecorder> m_recorder;
    std::unique_ptr<ITakePlayer> m_takePlayer;
    CListenerList<EngineEvent>::Id m_eventListener = 0;
    bool m_on = false;
    /// In shadowing mode a failure to record is told once until the mode is turned on again.
    bool m_failureTold = false;
    std::optional<Take> m_take;
    std::unique_ptr<CSpeechEndDetector> m_speechEnd;
    LatestTake m_latest;
    /// The original decoded ahead: its recording, sentence range and samples (null until
    /// decoded).
    struct DecodedOriginal
    {
        std::string recordingPath;
        SentenceRange range;
        std::shared_ptr<const std::vector<float>> samples;
    };
    DecodedOriginal m_decodedOriginal;
    std::unique_ptr<CWorker> m_originalDecoder;
    wxTimer m_meter;
    wxTimer m_pauseEnd;
    /// The original of "原音和录音" plays up to this point, then the take.
    wxTimer m_original;
    double m_originalEnd = 0;
    bool m_originalSounded = false;
    std::vector<float> m_takeAfterOriginal;
    int m_takeAfterOriginalRate = 0;
    /// One for each take being kept and compared, so no take's keeping cancels another's.
    std::list<std::unique_ptr<CWorker>> m_workers;
    CListenerList<std::string> m_takes;
    CListenerList<std::string> m_takesKept;
    CListenerList<bool> m_takesDeleted;
};
