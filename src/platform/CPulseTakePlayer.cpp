/*
 * Plays a buffer of float samples through a PulseAudio playback stream, one take at a time. Play
 * copies the samples and opens the stream; the server then asks for data through Writable, Feed
 * passes on the next piece, and a drain after the last piece tells when everything has sounded.
 * Finished moves the ending to the GUI thread, where the stream is closed and the caller's `ended`
 * runs. The take counter in m_shared changes with each Stop or Play, which makes an ending queued
 * earlier void.
 */
#include "CPulseTakePlayer.h"

#include <algorithm>

namespace
{
/// The server holds about this much of a take ahead of what sounds: enough to ride out a
/// busy moment, little enough that the first sample sounds at once.
constexpr double kBufferSeconds = 0.04;
constexpr int kAnswerTimeoutMs = 3000;
} // namespace

CPulseTakePlayer::CPulseTakePlayer(std::shared_ptr<IGuiThread> gui)
    : m_gui(std::move(gui)), m_shared(std::make_shared<Shared>())
{
    // Queued callbacks hold m_shared weakly: once the player is gone their lock() fails and this
    // raw pointer is not followed.
    m_shared->player = this;
}

CPulseTakePlayer::~CPulseTakePlayer()
{
    ++m_shared->take;
    CPulseConnection::CLock lock(m_connection.Loop());
    CloseStream();
}

bool CPulseTakePlayer::Play(const std::vector<float>& samples, int sampleRate,
                            std::function<void()> ended, std::string& error)
{
    // Runs before the checks, so even a call that fails ends the previous take.
    Stop();
    if (sampleRate <= 0 || !m_connection.Connect(error))
    {
        if (sampleRate <= 0)
            error = "录音的采样率无效";
        return false;
    }
    CPulseConnection::CLock lock(m_connection.Loop());
    const pa_sample_spec format = {PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sampleRate), 1};
    m_stream = pa_stream_new(m_connection.Context(), "录音回放", &format, nullptr);
    if (!m_stream)
    {
        error = "无法播放录音（" + m_connection.Reason() + "）";
        return false;
    }
    // Feed reads the samples long after Play has returned, so the player keeps its own copy. This
    // state is reset before the callbacks are set, since they work on it.
    m_samples = samples;
    m_written = 0;
    m_draining = false;
    m_ready = false;
    m_finished = false;
    m_ended = std::move(ended);
    pa_stream_set_state_callback(m_stream, &CPulseTakePlayer::StateChanged, this);
    pa_stream_set_write_callback(m_stream, &CPulseTakePlayer::Writable, this);
    pa_stream_set_started_callback(m_stream, &CPulseTakePlayer::Started, this);
    // The cast cuts to whole samples before the conversion to bytes: at 16000 Hz, 0.04 s is 640
    // samples, or 2560 bytes.
    const auto buffered = static_cast<std::uint32_t>(kBufferSeconds * sampleRate) * sizeof(float);
    pa_buffer_attr buffer = {};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = buffered;
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    const auto settled = [this]
    {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    };
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) < 0 ||
        !m_connection.WaitUntil(settled, kAnswerTimeoutMs) ||
        pa_stream_get_state(m_stream) != PA_STREAM_READY)
    {
        error = "无法播放录音（" + m_connection.Reason() + "）";
        CloseStream();
        return false;
    }
    // From here a failing stream ends the take through Finished; before this, Play itself reports
    // the failure and `ended` is not called.
    m_ready = true;
    m_playing = true;
    return true;
}

void CPulseTakePlayer::Stop()
{
    // A queued `ended` of the take stopped here is dropped.
    ++m_shared->take;
    m_playing = false;
    CPulseConnection::CLock lock(m_connection.Loop());
    CloseStream();
}

bool CPulseTakePlayer::IsPlaying() const
{
    return m_playing;
}

void CPulseTakePlayer::CloseStream()
{
    if (!m_stream)
        return;
    // Without this, the state change caused by disconnecting would reach StateChanged and queue an
    // ending for a take that is being closed on purpose.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_started_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_samples.clear();
}

void CPulseTakePlayer::Feed(std::size_t bytes)
{
    // With 1000 samples, 900 written and 2560 bytes asked for, 400 bytes are left, so 100 samples
    // go out and the drain follows at once. An empty take goes straight to the drain.
    const std::size_t left = (m_samples.size() - m_written) * sizeof(float);
    const std::size_t count = std::min(bytes, left) / sizeof(float);
    if (count > 0)
    {
        // With no free callback given, the library copies the data, so m_samples may be cleared
        // later without regard to what is still queued.
        pa_stream_write(m_stream, m_samples.data() + m_written, count * sizeof(float), nullptr, 0,
                        PA_SEEK_RELATIVE);
        m_written += count;
    }
    if (m_written == m_samples.size() && !m_draining)
    {
        // Draining also starts a take shorter than the buffer the server waits to fill.
        m_draining = true;
        // If the drain cannot be requested, Drained will not be called, so the take is ended
        // directly.
        pa_operation* drain = pa_stream_drain(m_stream, &CPulseTakePlayer::Drained, this);
        if (drain)
            pa_operation_unref(drain);
        else
            Finished();
    }
}

/// Queues `ended` for the GUI thread, unless the take has been stopped by then.
void CPulseTakePlayer::Finished()
{
    // A drain and a failing stream can both report the end of one take; only the first is queued.
    if (m_finished)
        return;
    m_finished = true;
    const unsigned take = m_shared->take;
    std::weak_ptr<Shared> shared = m_shared;
    m_gui->Run(
        [shared, take]
        {
            const auto alive = shared.lock();
            if (!alive || alive->take != take)
                return;
            CPulseTakePlayer& player = *alive->player;
            player.m_playing = false;
            // Moved out before the call because `ended` may start another take, which stores a new
            // m_ended.
            std::function<void()> ended = std::move(player.m_ended);
            player.m_ended = nullptr;
            {
                // The stream is closed here on the GUI thread, not inside one of its own
                // callbacks. The lock is released before `ended` runs, so that it can call Play or
                // Stop.
                CPulseConnection::CLock lock(player.m_connection.Loop());
                player.CloseStream();
            }
            if (ended)
                ended();
        });
}

void CPulseTakePlayer::StateChanged(pa_stream* stream, void* data)
{
    auto* self = static_cast<CPulseTakePlayer*>(data);
    // A server that goes away ends the take as if it had sounded to the end.
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && self->m_ready)
        self->Finished();
    pa_threaded_mainloop_signal(self->m_connection.Loop(), 0);
}

void CPulseTakePlayer::Writable(pa_stream*, std::size_t bytes, void* data)
{
    static_cast<CPulseTakePlayer*>(data)->Feed(bytes);
}

void CPulseTakePlayer::Drained(pa_stream*, int, void* data)
{
    // The success flag is ignored: a drain that failed ends the take too, so the caller is not
    // left waiting.
    static_cast<CPulseTakePlayer*>(data)->Finished();
}

void CPulseTakePlayer::Started(pa_stream*, void* data)
{
    auto* self = static_cast<CPulseTakePlayer*>(data);
    if (self->m_started)
        self->m_started();
}
