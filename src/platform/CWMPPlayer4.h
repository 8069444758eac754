#pragma once

#include "IPlayer.h"

#include <wx/event.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CMpvLibrary;
struct mpv_handle;
struct mpv_event;

/// The program's media player, built on libmpv with audio only. It is the one part of the
/// program that talks to mpv.
///
/// Every call into mpv happens on the GUI thread, but for the instance made ahead of the
/// player (PlayAhead()), which is set up and sent its play on a thread of its own before
/// the player takes it over. mpv's wakeup callback, which runs on one of mpv's threads,
/// only posts a request to drain the event queue to the GUI thread.
///
/// Loading and seeking wait for mpv's answer (bounded, reading mpv's own events only, the
/// wx event loop does not run meanwhile), so that the duration is known when LoadMedia
/// returns and a position read after SetCurrentPosition is the new one. Both waits take a
/// few milliseconds for a local recording.
///
/// Like the player the program was first written for, the position reads 0 and the state
/// "stopped" once the recording has played to its end; a recording that is missing or
/// cannot be read leaves nothing loaded (position 0, duration 0, stopped). While playing,
/// the position never reads 0, not even at the very start of the recording.
class CWMPPlayer4 final : public IPlayer
{
public:
    CWMPPlayer4();
    ~CWMPPlayer4() override;
    CWMPPlayer4(const CWMPPlayer4&) = delete;
    CWMPPlayer4& operator=(const CWMPPlayer4&) = delete;

    /// Starts loading libmpv on a thread of its own, so that it is there when the first
    /// player starts.
    static void LoadLibraryAhead();
    /// At program start, before any player exists: plays `recording` from `start` and
    /// halts at `end`, at `volume`, on an mpv instance made on a thread of its own as soon
    /// as libmpv has loaded, while the window is built. The next player to start takes the
    /// instance over, play and all. Until a lesson's LoadMedia() takes the play over
    /// (PlayBegunAhead()), Pause() and Stop() halt it and nothing lets it go past `end`.
    /// One play at a time; a later call is ignored until a player has taken the first.
    static void PlayAhead(const std::string& recording, double start, double end, int volume);

    /// Starts mpv (once; later calls only tell), taking over the play begun ahead if there
    /// is one. Without it every operation does nothing and reads 0. The player starts by
    /// itself the first time a recording is wanted.
    bool Start();
    /// Whether mpv started; without it every operation does nothing and reads 0.
    bool IsAvailable() { return Start(); }

    /// Whether a recording is loaded and readable.
    bool IsLoaded() const { return m_loaded; }

    /// The recording's absolute path, or "" when it is no file. An absolute path keeps mpv
    /// from reading the name as a protocol or an option.
    static std::string RecordingFile(const std::string& path);

    /// The play begun at start (PlayAhead()) while it plays or is paused, until LoadMedia()
    /// takes it over; Stop() ends it.
    std::optional<double> PlayBegunAhead(const std::string& path) override;

    void PrepareMedia(const std::string& path) override;
    void LoadMedia(const std::string& path) override;
    double Duration() override;
    int PlayState() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    double CurrentPosition() override;
    void SetCurrentPosition(double seconds) override;
    void SetPauseAt(double seconds) override;
    void ClearPauseAt() override;
    void SetVolume(int percent) override;
    /// The output volume in percent, as the player holds it.
    int Volume() const;
    void SetRate(double rate) override;

private:
    enum class Mode
    {
        Stopped,
        Ready,
        Paused,
        Playing,
    };

    /// A new mpv instance set up as this player uses it, started; null when mpv will not.
    static mpv_handle* CreateInstance(const CMpvLibrary& lib);
    static void OnWakeup(void* self);
    void DrainEvents();
    void HandleEvent(const mpv_event& event);
    /// Handles mpv's events until `done` is true or `seconds` have passed.
    bool WaitFor(const std::function<bool()>& done, double seconds);
    bool AtEndOfFile();
    /// Whether mpv has reached the pause point and is sounding the last audio before it.
    bool DrainingToPauseAt();
    bool IsPausedByMpv();
    /// The position from mpv's reading, or the held one until playback has moved past it.
    double ReadPosition();
    /// Notices that playback has halted at the pause point and holds the position there.
    void CheckPauseAt();
    void SetPaused(bool paused);
    void Unload();

    const CMpvLibrary* m_lib = nullptr;
    mpv_handle* m_mpv = nullptr;
    bool m_startTried = false;
    /// The volume and speed asked for, kept for a start still to come.
    bool m_volumeAsked = false;
    int m_volume = 100;
    double m_speed = 1.0;
    /// Receives the drain requests that the wakeup callback posts from mpv's thread.
    wxEvtHandler m_events;
    std::atomic<bool> m_drainPosted{false};

    bool m_loaded = false;
    double m_duration = 0;
    Mode m_mode = Mode::Stopped;
    /// Where the last seek or pause left the player; mpv's reading takes over once
    /// playback has moved past it.
    std::optional<double> m_heldPosition;
    /// mpv has moved while paused; the next Play() first goes back to the held position.
    bool m_seekBeforePlay = false;
    /// Where playback halts by itself (mpv's "end"); mpv then stands at an end of file.
    std::optional<double> m_pauseAt;
    bool m_haltedAtPauseAt = false;

    // What the waits look for, as reported by mpv's events.
    /// Sends mpv the recording to open, paused at its start, without waiting for it.
    void BeginLoad(const std::string& file);
    /// Has `mpv` open `file`, paused or playing, from `start` (its very start when none)
    /// up to `end` (its end when none); whether mpv took the command. Every recording the
    /// player opens, the one played ahead included, is sent this way.
    static bool SendLoad(const CMpvLibrary& lib, mpv_handle* mpv, const std::string& file,
                         std::optional<double> start, std::optional<double> end, bool paused);
    /// Expects the events of the recording `file` that mpv was sent to open (`started`
    /// says whether mpv took the command), which LoadMedia() waits for.
    void AwaitLoad(const std::string& file, bool started);
    /// The play begun ahead of any lesson: what became of it until LoadMedia() takes it
    /// over or another recording replaces it.
    enum class Ahead
    {
        None,
        Playing,
        Paused,
        Stopped,
    };
    Ahead m_ahead = Ahead::None;
    std::string m_aheadFile;
    double m_aheadStart = 0;
    /// The recording sent by PrepareMedia() that LoadMedia() has still to wait for.
    std::string m_preparedFile;
    bool m_loadStarted = false;
    unsigned m_restartsBeforeLoad = 0;
    int64_t m_loadingEntry = -1;
    bool m_loadFinished = false;
    bool m_loadFailed = false;
    int64_t m_currentEntry = -1;
    unsigned m_restarts = 0;
};
