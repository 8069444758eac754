#pragma once

#include <optional>
#include <string>

/// The media player as the program drives it: one recording at a time, positions and
/// durations in seconds. The engine talks to this interface only, so that its timing is
/// tested on a fake player and the real one (CWMPPlayer4) stays a platform detail.
class IPlayer
{
public:
    /// Play states as the engine reads them; every other value counts as playing or busy.
    enum PlayStateValue
    {
        kStopped = 1,
        kPaused = 2,
        kPlaying = 3,
        kReady = 10,
    };

    virtual ~IPlayer() = default;

    /// Opens the recording at `path` as the current media (the URL of the player). When
    /// this returns the media is loaded, or known to be unreadable, and Duration() tells
    /// its length. A missing or unreadable file leaves nothing loaded: position 0,
    /// duration 0, stopped.
    virtual void LoadMedia(const std::string& path) = 0;

    /// Starts opening the recording at `path` without waiting for it, so that its opening
    /// overlaps other work; LoadMedia() with the same path then waits for it to finish.
    /// The current media stops. Players that open at once do nothing here.
    virtual void PrepareMedia(const std::string& /*path*/) {}

    /// When the player is already playing the recording at `path` by itself, begun before
    /// any lesson was open (the last lesson's first sentence, at program start): the
    /// position that play began at, which it may since have played to its end and halted
    /// at, or been paused at by Pause(). LoadMedia() with that path then keeps the play
    /// as it is, and the engine takes it over instead of starting it again. Nothing
    /// otherwise, also once Stop() has ended that play.
    virtual std::optional<double> PlayBegunAhead(const std::string& /*path*/)
    {
        return std::nullopt;
    }

    /// The length of the loaded recording in seconds; 0 when nothing is loaded.
    virtual double Duration() = 0;

    /// kStopped, kPaused, kReady (loaded, not yet started), or another value while playing.
    virtual int PlayState() = 0;

    /// Starts or resumes playback at the current position.
    virtual void Play() = 0;

    /// Stops playback; the position goes back to the start.
    virtual void Stop() = 0;

    /// Halts playback; the position stays where it is, and a following Play() resumes there
    /// whatever happens meanwhile (a change of rate included).
    virtual void Pause() = 0;

    /// The playing position in seconds; 0 when stopped or nothing is loaded, and never 0
    /// while playing (the very start of the recording reads a little above it).
    virtual double CurrentPosition() = 0;

    /// Moves the position; a following Play() starts there.
    virtual void SetCurrentPosition(double seconds) = 0;

    /// Makes playback halt by itself when the position reaches `seconds`, exactly there, as
    /// Pause() would (position kept, state paused); the position then reads `seconds`. Set
    /// while playing or before Play(); one point at a time, a new one replaces the old.
    virtual void SetPauseAt(double seconds) = 0;

    /// Playback goes on past any point set by SetPauseAt().
    virtual void ClearPauseAt() = 0;

    /// The output volume in percent (0 to 100; louder values up to 200 are honoured).
    virtual void SetVolume(int percent) = 0;

    /// The playback speed factor (1 is normal speed; the pitch is kept).
    virtual void SetRate(double rate) = 0;
};
