#pragma once

#include "CPulseConnection.h"
#include "IGuiThread.h"
#include "ITakePlayer.h"

#include <atomic>
#include <memory>

/// Plays takes from memory through the sound server's default output, with a small buffer
/// so that a take sounds at once. The server is connected to at the first take.
class CPulseTakePlayer final : public ITakePlayer
{
public:
    explicit CPulseTakePlayer(std::shared_ptr<IGuiThread> gui);
    ~CPulseTakePlayer() override;

    bool Play(const std::vector<float>& samples, int sampleRate, std::function<void()> ended,
              std::string& error) override;
    void Stop() override;
    bool IsPlaying() const override;

    /// Called on the sound server's thread when a take's first samples start to sound
    /// (for measuring how soon that is).
    void OnStarted(std::function<void()> started) { m_started = std::move(started); }

private:
    /// What a callback queued for the GUI thread checks: that the player still exists and
    /// still plays the take the callback is about.
    struct Shared
    {
        CPulseTakePlayer* player;
        std::atomic<unsigned> take{0};
    };

    void CloseStream();
    void Feed(std::size_t bytes);
    void Finished();
    static void StateChanged(pa_stream* stream, void* self);
    static void Writable(pa_stream* stream, std::size_t bytes, void* self);
    static void Drained(pa_stream* stream, int success, void* self);
    static void Started(pa_stream* stream, void* self);

    std::shared_ptr<IGuiThread> m_gui;
    std::shared_ptr<Shared> m_shared;
    CPulseConnection m_connection;
    pa_stream* m_stream = nullptr;
    std::vector<float> m_samples;
    std::size_t m_written = 0;
    // Set on the server's thread, under the loop's lock.
    bool m_draining = false;
    bool m_ready = false;
    bool m_finished = false;
    bool m_playing = false;
    std::function<void()> m_ended;
    std::function<void()> m_started;
};
