#include "CWMPPlayer4.h"

#include "CMpvLibrary.h"
#include "CWorker.h"
#include "CWxGuiThread.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace
{
// How long a local recording may take to open, and a seek to land.
constexpr double kLoadSeconds = 5.0;
constexpr double kSeekSeconds = 1.0;
// What the position reads while playing the very start of the recording, as 0 means stopped.
constexpr double kLeastPlayingPosition = 0.001;

void SetOption(const CMpvLibrary& lib, mpv_handle* mpv, const char* name, const char* value)
{
    if (lib.set_option_string(mpv, name, value) < 0)
        wxLogDebug("mpv rejected the option %s=%s", name, value);
}

/// The output volume the player plays at for `percent`: louder than full up to twice.
int PlayerVolume(int percent)
{
    return std::clamp(percent, 0, 200);
}

/// A time as mpv's properties and commands take it.
std::string TimeText(double seconds)
{
    return wxString::FromCDouble(seconds, 6).utf8_string();
}

/// The play begun at program start, for the next player to start.
struct AheadPlay
{
    std::string file;
    double start = 0;
    double end = 0;
    int volume = 100;
    /// Makes and starts the instance it plays on, on a thread of its own.
    CWorker maker{std::make_shared<CWxGuiThread>()};
    /// The instance once the maker has handed it over; null when mpv would not start it.
    mpv_handle* instance = nullptr;

    /// The instance, waiting for the maker when it is still at work.
    mpv_handle* Instance()
    {
        maker.Finish();
        return instance;
    }
};

std::mutex g_aheadLock;
std::unique_ptr<AheadPlay> g_ahead;

std::unique_ptr<AheadPlay> TakeAheadPlay()
{
    std::lock_guard<std::mutex> lock(g_aheadLock);
    return std::move(g_ahead);
}
} // namespace

CWMPPlayer4::CWMPPlayer4() = default;

void CWMPPlayer4::LoadLibraryAhead()
{
    CMpvLibrary::StartLoading();
}

void CWMPPlayer4::PlayAhead(const std::string& recording, double start, double end, int volume)
{
    const std::string file = RecordingFile(recording);
    if (file.empty() || !std::isfinite(start) || !std::isfinite(end))
        return;
    std::lock_guard<std::mutex> lock(g_aheadLock);
    if (g_ahead)
        return;
    // libmpv takes a good part of the start-up to load; the window is built meanwhile,
    // and the play sounds as soon as mpv can, long before the player is built with it.
    auto play = [file, start, end, volume](const CWorker::Context&) -> mpv_handle*
    {
        const CMpvLibrary* lib = CMpvLibrary::Get();
        mpv_handle* mpv = lib ? CreateInstance(*lib) : nullptr;
        if (!mpv)
            return nullptr;
        double level = PlayerVolume(volume);
        lib->set_property(mpv, "volume", MPV_FORMAT_DOUBLE, &level);
        if (!SendLoad(*lib, mpv, file, start, end, false))
        {
            lib->terminate_destroy(mpv);
            return nullptr;
        }
        return mpv;
    };
    g_ahead = std::make_unique<AheadPlay>();
    AheadPlay* ahead = g_ahead.get();
    ahead->file = file;
    ahead->start = start;
    ahead->end = end;
    ahead->volume = volume;
    ahead->maker.Run(play, [ahead](mpv_handle* mpv) { ahead->instance = mpv; });
}

mpv_handle* CWMPPlayer4::CreateInstance(const CMpvLibrary& lib)
{
    mpv_handle* mpv = lib.create();
    if (!mpv)
        return nullptr;
    // Audio only, never quit at the end of a file, start paused, and keep working without
    // a sound device. The user's own mpv configuration and scripts stay out of it, and so
    // do the scripts mpv brings along for its own window and console.
    SetOption(lib, mpv, "config", "no");
    SetOption(lib, mpv, "load-scripts", "no");
    SetOption(lib, mpv, "ytdl", "no");
    SetOption(lib, mpv, "osc", "no");
    SetOption(lib, mpv, "load-stats-overlay", "no");
    SetOption(lib, mpv, "load-osd-console", "no");
    SetOption(lib, mpv, "load-auto-profiles", "no");
    SetOption(lib, mpv, "terminal", "no");
    SetOption(lib, mpv, "input-default-bindings", "no");
    SetOption(lib, mpv, "vid", "no");
    SetOption(lib, mpv, "audio-display", "no");
    SetOption(lib, mpv, "keep-open", "always");
    SetOption(lib, mpv, "pause", "yes");
    SetOption(lib, mpv, "idle", "yes");
    SetOption(lib, mpv, "audio-fallback-to-null", "yes");
    SetOption(lib, mpv, "volume-max", "200");
    // VOCARELL_AUDIO picks the output: "null" plays silently in real time; "pcm:<file>"
    // writes the raw samples that would sound (44.1 kHz, 16-bit, stereo, no header) to
    // <file>, as fast as they are decoded rather than in real time. That is how the
    // benchmarks hear exactly which samples a play let out.
    if (const char* audio = std::getenv("VOCARELL_AUDIO"))
    {
        const std::string output = audio;
        if (output == "null")
            SetOption(lib, mpv, "ao", "null");
        else if (output.rfind("pcm:", 0) == 0 && output.size() > 4)
        {
            SetOption(lib, mpv, "ao", "pcm");
            SetOption(lib, mpv, "ao-pcm-file", output.substr(4).c_str());
            SetOption(lib, mpv, "ao-pcm-waveheader", "no");
            SetOption(lib, mpv, "audio-samplerate", "44100");
            SetOption(lib, mpv, "audio-format", "s16");
            SetOption(lib, mpv, "audio-channels", "stereo");
        }
    }
    if (lib.initialize(mpv) < 0)
    {
        lib.terminate_destroy(mpv);
        return nullptr;
    }
    return mpv;
}

bool CWMPPlayer4::Start()
{
    if (m_startTried)
        return m_mpv != nullptr;
    m_startTried = true;
    std::unique_ptr<AheadPlay> ahead = TakeAheadPlay();
    m_lib = CMpvLibrary::Get();
    if (ahead && (m_mpv = ahead->Instance()) != nullptr)
    {
        // The play begun at program start carries on here, as a load this player began.
        m_ahead = Ahead::Playing;
        m_aheadFile = ahead->file;
        m_aheadStart = ahead->start;
        m_pauseAt = std::max(ahead->end, 0.0);
        if (!m_volumeAsked)
            m_volume = PlayerVolume(ahead->volume);
        AwaitLoad(ahead->file, true);
    }
    if (!m_mpv && m_lib)
        m_mpv = CreateInstance(*m_lib);
    if (!m_mpv)
    {
        wxLogWarning("The audio player could not be started.");
        return false;
    }
    m_events.Bind(wxEVT_THREAD, [this](wxThreadEvent&) { DrainEvents(); });
    m_lib->set_wakeup_callback(m_mpv, &CWMPPlayer4::OnWakeup, this);
    // Events that came before the callback was there are drained as well.
    OnWakeup(this);
    // What was asked of the player before it started.
    if (m_volumeAsked)
    {
        double volume = m_volume;
        m_lib->set_property(m_mpv, "volume", MPV_FORMAT_DOUBLE, &volume);
    }
    if (m_speed != 1.0)
        m_lib->set_property(m_mpv, "speed", MPV_FORMAT_DOUBLE, &m_speed);
    return true;
}

CWMPPlayer4::~CWMPPlayer4()
{
    if (!m_startTried)
    {
        // An instance made for a play that no player started ends with the player.
        if (std::unique_ptr<AheadPlay> ahead = TakeAheadPlay())
        {
            if (mpv_handle* mpv = ahead->Instance())
                CMpvLibrary::Get()->terminate_destroy(mpv);
        }
        return;
    }
    if (!m_mpv)
        return;
    m_lib->set_wakeup_callback(m_mpv, nullptr, nullptr);
    m_lib->terminate_destroy(m_mpv);
    // m_events goes after this and takes any drain request still queued with it.
}

void CWMPPlayer4::OnWakeup(void* self)
{
    // On an mpv thread: no mpv call, no lock; one queued request drains every event.
    auto* player = static_cast<CWMPPlayer4*>(self);
    if (!player->m_drainPosted.exchange(true))
        player->m_events.QueueEvent(new wxThreadEvent);
}

void CWMPPlayer4::DrainEvents()
{
    m_drainPosted = false;
    if (!m_mpv)
        return;
    for (;;)
    {
        mpv_event* event = m_lib->wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        HandleEvent(*event);
    }
}

void CWMPPlayer4::HandleEvent(const mpv_event& event)
{
    switch (event.event_id)
    {
    case MPV_EVENT_START_FILE:
        if (m_loadingEntry == 0)
            m_loadingEntry = static_cast<mpv_event_start_file*>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (m_loadingEntry > 0)
        {
            m_currentEntry = m_loadingEntry;
            m_loadFinished = true;
        }
        break;
    case MPV_EVENT_END_FILE:
    {
        const auto* end = static_cast<mpv_event_end_file*>(event.data);
        if (m_loadingEntry > 0 && end->playlist_entry_id == m_loadingEntry)
        {
            m_loadFailed = true;
            m_loadFinished = true;
        }
        else if (m_loaded && end->playlist_entry_id == m_currentEntry &&
                 end->reason == MPV_END_FILE_REASON_ERROR)
        {
            // The recording became unreadable while it was open.
            wxLogDebug("Playback failed: %s", m_lib->error_string(end->error));
            m_loaded = false;
            m_duration = 0;
            m_mode = Mode::Stopped;
        }
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        ++m_restarts;
        break;
    default:
        break;
    }
}

bool CWMPPlayer4::WaitFor(const std::function<bool()>& done, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done())
    {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        mpv_event* event = m_lib->wait_event(m_mpv, std::min(left, 0.05));
        if (event->event_id != MPV_EVENT_NONE)
            HandleEvent(*event);
    }
    return true;
}

void CWMPPlayer4::Unload()
{
    m_preparedFile.clear();
    m_aheadFile.clear();
    m_ahead = Ahead::None;
    const char* stop[] = {"stop", nullptr};
    m_lib->command(m_mpv, stop);
    m_haltedAtPauseAt = false;
    m_loaded = false;
    m_duration = 0;
    m_mode = Mode::Stopped;
    m_currentEntry = -1;
}

std::string CWMPPlayer4::RecordingFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(path, error);
    if (path.empty() || error || !std::filesystem::is_regular_file(file, error))
        return "";
    return file.string();
}

void CWMPPlayer4::PrepareMedia(const std::string& path)
{
    if (!Start())
        return;
    DrainEvents();
    const std::string name = RecordingFile(path);
    // The play begun ahead is this recording on its way already.
    if (!name.empty() && name == m_aheadFile)
        return;
    m_aheadFile.clear();
    m_ahead = Ahead::None;
    if (!name.empty())
        BeginLoad(name);
}

std::optional<double> CWMPPlayer4::PlayBegunAhead(const std::string& path)
{
    if (m_ahead == Ahead::None || m_ahead == Ahead::Stopped || RecordingFile(path) != m_aheadFile)
        return std::nullopt;
    return m_aheadStart;
}

void CWMPPlayer4::BeginLoad(const std::string& name)
{
    // A new recording starts paused, ready to be positioned, and plays to its end, from
    // its very start whatever the play begun ahead opened its recording at.
    m_pauseAt.reset();
    AwaitLoad(name, SendLoad(*m_lib, m_mpv, name, std::nullopt, std::nullopt, true));
}

bool CWMPPlayer4::SendLoad(const CMpvLibrary& lib, mpv_handle* mpv, const std::string& file,
                           std::optional<double> start, std::optional<double> end, bool paused)
{
    // The start, the halt and the pause are set before mpv opens the file, so that it
    // sounds nothing else. A start a little before 0 (a lesson's first sentence) is the
    // very start; mpv would count a negative one from the end.
    const std::string to = end ? TimeText(std::max(*end, 0.0)) : "none";
    lib.set_property_string(mpv, "end", to.c_str());
    const std::string from = start ? TimeText(std::max(*start, 0.0)) : "none";
    lib.set_property_string(mpv, "start", from.c_str());
    int flag = paused ? 1 : 0;
    lib.set_property(mpv, "pause", MPV_FORMAT_FLAG, &flag);
    const char* load[] = {"loadfile", file.c_str(), "replace", nullptr};
    return lib.command(mpv, load) >= 0;
}

void CWMPPlayer4::AwaitLoad(const std::string& name, bool started)
{
    m_haltedAtPauseAt = false;
    m_loaded = false;
    m_duration = 0;
    m_loadingEntry = 0;
    m_loadFinished = false;
    m_loadFailed = false;
    m_restartsBeforeLoad = m_restarts;
    m_loadStarted = started;
    m_preparedFile = name;
}

void CWMPPlayer4::LoadMedia(const std::string& path)
{
    if (!Start())
        return;
    DrainEvents();
    const std::string name = RecordingFile(path);
    // A recording prepared before is on its way already. One that is not wanted any more
    // is let finish first, so its events cannot pass for those of the next.
    if (!m_preparedFile.empty() && name != m_preparedFile)
    {
        if (m_loadStarted)
            WaitFor([this] { return m_loadFinished; }, kLoadSeconds);
        m_loadingEntry = -1;
        m_preparedFile.clear();
    }
    if (name.empty())
    {
        Unload();
        return;
    }
    const Ahead ahead = name == m_aheadFile ? m_ahead : Ahead::None;
    m_aheadFile.clear();
    m_ahead = Ahead::None;
    if (name != m_preparedFile)
        BeginLoad(name);
    m_preparedFile.clear();
    const unsigned restartsBefore = m_restartsBeforeLoad;
    const bool answered =
        m_loadStarted && WaitFor([this] { return m_loadFinished; }, kLoadSeconds);
    m_loadingEntry = -1;
    if (!answered || m_loadFailed)
    {
        wxLogDebug("The recording %s could not be opened.", wxString::FromUTF8(name));
        Unload();
        return;
    }
    // The file is open once its first frames are decoded; after that a seek is the only
    // thing that can restart playback, so the waits below see only their own seek.
    WaitFor([&] { return m_restarts != restartsBefore; }, kSeekSeconds);
    m_loaded = true;
    m_mode = Mode::Ready;
    m_heldPosition = 0.0;
    m_seekBeforePlay = false;
    if (ahead == Ahead::Paused && !AtEndOfFile())
    {
        // Paused by the learner before the lesson was open: it stays where it halted.
        double position = 0;
        m_mode = Mode::Paused;
        m_heldPosition =
            m_lib->get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &position) >= 0 &&
                    std::isfinite(position)
                ? std::max(position, 0.0)
                : std::max(m_aheadStart, 0.0);
    }
    else if (ahead == Ahead::Playing || ahead == Ahead::Paused)
    {
        // The play begun ahead goes on; it began at its start and may since have halted
        // at its pause point, which the next reading of the state notices.
        m_mode = Mode::Playing;
        m_heldPosition = std::max(m_aheadStart, 0.0);
    }
    else if (ahead == Ahead::Stopped)
    {
        // Stopped before the lesson was open: mpv stands where it halted, and the play's
        // halt goes with it.
        ClearPauseAt();
        m_mode = Mode::Stopped;
        m_seekBeforePlay = true;
    }
    double duration = 0;
    if (m_lib->get_property(m_mpv, "duration", MPV_FORMAT_DOUBLE, &duration) >= 0 &&
        std::isfinite(duration) && duration > 0)
        m_duration = duration;
}

double CWMPPlayer4::Duration()
{
    return m_loaded ? m_duration : 0.0;
}

bool CWMPPlayer4::AtEndOfFile()
{
    int eof = 0;
    return m_lib->get_property(m_mpv, "eof-reached", MPV_FORMAT_FLAG, &eof) >= 0 && eof;
}

bool CWMPPlayer4::DrainingToPauseAt()
{
    return m_mode == Mode::Playing && m_pauseAt && *m_pauseAt < m_duration && AtEndOfFile();
}

bool CWMPPlayer4::IsPausedByMpv()
{
    int paused = 0;
    return m_lib->get_property(m_mpv, "pause", MPV_FORMAT_FLAG, &paused) >= 0 && paused;
}

void CWMPPlayer4::CheckPauseAt()
{
    // mpv stops at "end" as at the end of the file; before the real end that is our pause.
    // It says so while the output still sounds the last of the audio before the point, and
    // pauses itself once that has sounded: only then has playback halted.
    if (!DrainingToPauseAt() || !IsPausedByMpv())
        return;
    m_mode = Mode::Paused;
    m_heldPosition = *m_pauseAt;
    m_haltedAtPauseAt = true;
}

int CWMPPlayer4::PlayState()
{
    if (!m_mpv || !m_loaded)
        return kStopped;
    DrainEvents();
    if (!m_loaded)
        return kStopped;
    CheckPauseAt();
    if (m_mode == Mode::Playing && AtEndOfFile() && !DrainingToPauseAt())
        m_mode = Mode::Stopped;
    switch (m_mode)
    {
    case Mode::Stopped:
        return kStopped;
    case Mode::Ready:
        return kReady;
    case Mode::Paused:
        return kPaused;
    case Mode::Playing:
        break;
    }
    return kPlaying;
}

void CWMPPlayer4::SetPaused(bool paused)
{
    int flag = paused ? 1 : 0;
    m_lib->set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &flag);
}

void CWMPPlayer4::Play()
{
    if (!m_mpv || !m_loaded)
        return;
    // Halted at a pause point, mpv stands at an end of its own: go on from the point.
    // After the real end of the recording, playing starts it again from the beginning.
    // mpv may have moved while paused (a speed change does that): back to where it halted.
    if (m_haltedAtPauseAt)
        SetCurrentPosition(*m_heldPosition);
    else if (AtEndOfFile())
        SetCurrentPosition(0);
    else if (m_seekBeforePlay && m_heldPosition)
        SetCurrentPosition(*m_heldPosition);
    SetPaused(false);
    m_mode = Mode::Playing;
}

void CWMPPlayer4::Stop()
{
    if (!m_mpv)
        return;
    if (!m_loaded)
    {
        // A play begun ahead ends here; the lesson, once open, starts as always.
        if (m_ahead == Ahead::Playing || m_ahead == Ahead::Paused)
        {
            SetPaused(true);
            m_ahead = Ahead::Stopped;
        }
        return;
    }
    SetPaused(true);
    SetCurrentPosition(0);
    m_mode = Mode::Stopped;
}

void CWMPPlayer4::Pause()
{
    if (!m_mpv)
        return;
    if (!m_loaded)
    {
        // A play begun ahead halts as any play does, before its lesson is open too.
        if (m_ahead == Ahead::Playing)
        {
            SetPaused(true);
            m_ahead = Ahead::Paused;
        }
        return;
    }
    // Paused while the last audio before the pause point sounds, it stands at the point.
    const bool atPauseAt = DrainingToPauseAt();
    CheckPauseAt();
    SetPaused(true);
    if (atPauseAt && !m_haltedAtPauseAt)
    {
        m_heldPosition = *m_pauseAt;
        m_haltedAtPauseAt = true;
    }
    if (m_mode == Mode::Playing)
    {
        // Playing on resumes from here, wherever mpv's reading goes while paused.
        if (!m_haltedAtPauseAt && !AtEndOfFile())
            m_heldPosition = std::max(ReadPosition(), 0.0);
        m_mode = Mode::Paused;
    }
}

double CWMPPlayer4::CurrentPosition()
{
    if (!m_mpv || !m_loaded)
        return 0.0;
    DrainEvents();
    CheckPauseAt();
    if (m_haltedAtPauseAt)
        return *m_heldPosition;
    if (!m_loaded)
        return 0.0;
    // The last of the audio before the pause point is still sounding.
    if (DrainingToPauseAt())
        return std::max(*m_pauseAt - 0.001, kLeastPlayingPosition);
    if (AtEndOfFile())
        return 0.0;
    double position = ReadPosition();
    // At or past the end (a seek beyond it, before mpv has noticed) is the end.
    if (m_duration > 0 && position >= m_duration)
        return 0.0;
    position = std::max(position, 0.0);
    // A reading of 0 says the player has stopped; playing from the very start is not that.
    if (m_mode == Mode::Playing)
        position = std::max(position, kLeastPlayingPosition);
    return position;
}

double CWMPPlayer4::ReadPosition()
{
    double position = 0;
    const bool read = m_lib->get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &position) >= 0 &&
                      std::isfinite(position);
    if (!m_heldPosition)
        return read ? position : 0.0;
    // After a seek mpv's reading lags behind the target by what its audio buffer holds (a
    // seek to 0 reads about -0.2 s) until the new audio sounds; the held position stands
    // until playback has moved past it.
    if (m_mode != Mode::Playing || !read || position <= *m_heldPosition)
        return *m_heldPosition;
    m_heldPosition.reset();
    return position;
}

void CWMPPlayer4::SetCurrentPosition(double seconds)
{
    if (!m_mpv || !m_loaded || !std::isfinite(seconds))
        return;
    // mpv counts a negative absolute position from the end; the first sentence of a
    // lesson is positioned a little before 0, which means its start.
    seconds = std::max(seconds, 0.0);
    DrainEvents();
    // mpv would stop again at once at a pause point that the seek passes.
    if (m_pauseAt && seconds >= *m_pauseAt)
        ClearPauseAt();
    const unsigned restartsBefore = m_restarts;
    const std::string target = TimeText(seconds);
    const char* seek[] = {"seek", target.c_str(), "absolute+exact", nullptr};
    if (m_lib->command(m_mpv, seek) < 0)
        return;
    m_haltedAtPauseAt = false;
    m_seekBeforePlay = false;
    m_heldPosition = seconds;
    // A seek beyond the end lands at the end of the file and may restart nothing.
    WaitFor([&]
            { return m_restarts != restartsBefore || (seconds >= m_duration && AtEndOfFile()); },
            kSeekSeconds);
}

void CWMPPlayer4::SetPauseAt(double seconds)
{
    if (!m_mpv || !std::isfinite(seconds))
        return;
    // mpv's "end" cuts the audio at this very sample, where polling the position would
    // let up to one poll period sound past it.
    m_pauseAt = std::max(seconds, 0.0);
    const std::string end = TimeText(*m_pauseAt);
    m_lib->set_property_string(m_mpv, "end", end.c_str());
}

void CWMPPlayer4::ClearPauseAt()
{
    if (!m_mpv)
        return;
    m_pauseAt.reset();
    m_lib->set_property_string(m_mpv, "end", "none");
}

void CWMPPlayer4::SetVolume(int percent)
{
    m_volume = PlayerVolume(percent);
    m_volumeAsked = true;
    if (!m_mpv)
        return;
    double volume = m_volume;
    m_lib->set_property(m_mpv, "volume", MPV_FORMAT_DOUBLE, &volume);
}

int CWMPPlayer4::Volume() const
{
    if (!m_mpv)
        return m_startTried ? 0 : m_volume;
    double volume = 0;
    m_lib->get_property(m_mpv, "volume", MPV_FORMAT_DOUBLE, &volume);
    return static_cast<int>(std::lround(volume));
}

void CWMPPlayer4::SetRate(double rate)
{
    if (!std::isfinite(rate) || rate <= 0)
        return;
    m_speed = std::clamp(rate, 0.01, 100.0);
    if (!m_mpv)
        return;
    double speed = m_speed;
    m_lib->set_property(m_mpv, "speed", MPV_FORMAT_DOUBLE, &speed);
    // mpv rebuilds its audio at a new speed and, while paused, its position moves with it.
    if (m_mode != Mode::Playing)
        m_seekBeforePlay = true;
}
