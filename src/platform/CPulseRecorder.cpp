/*
 * Captures microphone sound through a PulseAudio record stream and gathers it in m_samples, which
 * a caller can read while the take is still growing. Start connects, checks the default source,
 * opens the stream and waits until it is ready; from then on Readable appends each fragment on the
 * server's thread, and StateChanged ends the take if the stream fails. Stream calls are made under
 * the loop's lock, while m_mutex alone guards the samples and the failure text. Stop collects what
 * is still buffered, closes the stream and hands the samples over.
 */
#include "CPulseRecorder.h"

#include <algorithm>
#include <cstring>

namespace
{
// Samples per second; a fragment is therefore 16000 / 50 = 320 floats, or 1280 bytes.
constexpr int kRate = 16000;
/// The server hands samples over every 20 ms.
constexpr std::uint32_t kFragmentBytes = kRate / 50 * sizeof(float);
constexpr int kAnswerTimeoutMs = 3000;
const char* const kNoInput = "没有可用的录音设备";

struct DefaultSource
{
    pa_threaded_mainloop* loop = nullptr;
    bool answered = false;
    std::string name;
    bool found = false;
    bool monitor = false;
};
} // namespace

CPulseRecorder::CPulseRecorder(std::shared_ptr<IGuiThread> gui) : m_gui(std::move(gui)) {}

CPulseRecorder::~CPulseRecorder()
{
    CPulseConnection::CLock lock(m_connection.Loop());
    CloseStream();
}

int CPulseRecorder::SampleRate() const
{
    return kRate;
}

bool CPulseRecorder::AwaitAnswer(pa_operation* asked, const bool& answered, std::string& error)
{
    if (asked)
        pa_operation_unref(asked);
    // `answered` is a reference because the callback changes it during the wait; a copy would stay
    // false until the timeout.
    if (!asked || !m_connection.WaitUntil([&] { return answered; }, kAnswerTimeoutMs))
    {
        error = "声音服务没有应答";
        return false;
    }
    return true;
}

bool CPulseRecorder::HasInputDevice(std::string& error)
{
    DefaultSource source;
    source.loop = m_connection.Loop();
    pa_operation* asked = pa_context_get_server_info(
        m_connection.Context(),
        [](pa_context*, const pa_server_info* info, void* data)
        {
            auto* source = static_cast<DefaultSource*>(data);
            if (info && info->default_source_name)
                source->name = info->default_source_name;
            source->answered = true;
            pa_threaded_mainloop_signal(source->loop, 0);
        },
        &source);
    if (!AwaitAnswer(asked, source.answered, error))
        return false;
    // The same struct serves the second query; left true, the flag would end the next wait before
    // the source was looked up.
    source.answered = false;
    if (!source.name.empty())
    {
        asked = pa_context_get_source_info_by_name(
            m_connection.Context(), source.name.c_str(),
            [](pa_context*, const pa_source_info* info, int last, void* data)
            {
                auto* source = static_cast<DefaultSource*>(data);
                if (info)
                {
                    source->found = true;
                    source->monitor = info->monitor_of_sink != PA_INVALID_INDEX;
                }
                // The callback runs once per source found and once more with `last` set, so only
                // that final call counts as the answer. An unknown name brings just the final
                // call, leaving `found` false.
                if (last)
                {
                    source->answered = true;
                    pa_threaded_mainloop_signal(source->loop, 0);
                }
            },
            &source);
        if (!AwaitAnswer(asked, source.answered, error))
            return false;
    }
    if (!source.found || source.monitor)
    {
        error = kNoInput;
        return false;
    }
    return true;
}

bool CPulseRecorder::Start(std::string& error)
{
    // A stream can remain from a take that broke off; it is closed here and its samples are
    // discarded.
    if (m_stream)
        Stop();
    if (!m_connection.Connect(error))
        return false;
    CPulseConnection::CLock lock(m_connection.Loop());
    if (!HasInputDevice(error))
        return false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_samples.clear();
        m_failure.clear();
    }
    const pa_sample_spec format = {PA_SAMPLE_FLOAT32NE, kRate, 1};
    m_stream = pa_stream_new(m_connection.Context(), "录音", &format, nullptr);
    if (!m_stream)
    {
        error = "无法录音（" + m_connection.Reason() + "）";
        return false;
    }
    pa_stream_set_state_callback(m_stream, &CPulseRecorder::StateChanged, this);
    pa_stream_set_read_callback(m_stream, &CPulseRecorder::Readable, this);
    pa_buffer_attr buffer = {};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.fragsize = kFragmentBytes;
    // Asks the server to adjust the device's own latency too, so that fragments can arrive as
    // often as fragsize requests.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    // A failed stream counts as settled as well, which ends the wait early; hence the separate
    // check for READY below.
    const auto settled = [this]
    {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    };
    if (pa_stream_connect_record(m_stream, nullptr, &buffer, flags) < 0 ||
        !m_connection.WaitUntil(settled, kAnswerTimeoutMs) ||
        pa_stream_get_state(m_stream) != PA_STREAM_READY)
    {
        const int code = pa_context_errno(m_connection.Context());
        error = code == PA_ERR_NOENTITY ? kNoInput : "无法录音（" + m_connection.Reason() + "）";
        CloseStream();
        return false;
    }
    // Set only once the stream is ready, so a failure while connecting is reported by Start and
    // not recorded by StateChanged as an interrupted take.
    m_recording = true;
    return true;
}

bool CPulseRecorder::IsRecording() const
{
    return m_recording;
}

// Copies the tail, so a caller can pass the count it already has: with 320 samples held, 300 gives
// the last 20 and 320 gives none.
std::vector<float> CPulseRecorder::Samples(std::size_t from) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (from >= m_samples.size())
        return {};
    return std::vector<float>(m_samples.begin() + static_cast<std::ptrdiff_t>(from),
                              m_samples.end());
}

std::string CPulseRecorder::Failure() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_failure;
}

std::vector<float> CPulseRecorder::Stop()
{
    {
        CPulseConnection::CLock lock(m_connection.Loop());
        // After a failure m_recording is already false, so the broken stream is not read again;
        // the samples gathered before it are still returned.
        if (m_stream && m_recording)
            Readable(m_stream, 0, this); // what the server already handed over
        CloseStream();
    }
    m_recording = false;
    std::vector<float> take;
    std::lock_guard<std::mutex> guard(m_mutex);
    // The swap leaves m_samples empty, so a second Stop returns nothing. m_failure stays readable
    // until the next Start.
    take.swap(m_samples);
    return take;
}

void CPulseRecorder::CloseStream()
{
    if (!m_stream)
        return;
    // Callbacks go first: Stop calls this with m_recording still true, and the state change from
    // disconnecting would otherwise be recorded as a failure.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void CPulseRecorder::StateChanged(pa_stream* stream, void* data)
{
    auto* self = static_cast<CPulseRecorder*>(data);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (!PA_STREAM_IS_GOOD(state) && self->m_recording)
    {
        // The server went away or the device was removed: the take ends with what it has.
        std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_failure = "录音中断（声音服务或录音设备已不可用）";
        self->m_recording = false;
    }
    // Wakes Start, which waits for the stream to settle.
    pa_threaded_mainloop_signal(self->m_connection.Loop(), 0);
}

void CPulseRecorder::Readable(pa_stream* stream, std::size_t, void* data)
{
    auto* self = static_cast<CPulseRecorder*>(data);
    while (pa_stream_readable_size(stream) > 0)
    {
        const void* bytes = nullptr;
        std::size_t count = 0;
        if (pa_stream_peek(stream, &bytes, &count) < 0)
            return;
        if (count == 0)
            return;
        {
            std::lock_guard<std::mutex> guard(self->m_mutex);
            const std::size_t samples = count / sizeof(float);
            // A null pointer with a nonzero count marks a hole in the recording. Zeros of the same
            // length keep later samples at their right time: 1280 missing bytes become 320 zeros.
            if (bytes)
            {
                const auto* from = static_cast<const float*>(bytes);
                self->m_samples.insert(self->m_samples.end(), from, from + samples);
            }
            else
                self->m_samples.resize(self->m_samples.size() + samples, 0.0f); // a gap
        }
        // Dropping releases the fragment that `bytes` points into, so it has to follow the copy;
        // without it the next peek would return the same fragment.
        pa_stream_drop(stream);
    }
}
