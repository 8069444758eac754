#include "CardClips.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace
{
/// At most this many samples wait for an encoder (a minute's worth): decoding waits rather
/// than hold more of the recording.
constexpr std::size_t kMostWaitingSamples = static_cast<std::size_t>(kClipSampleRate) * 60;

/// The sample at `seconds`, as IAudioDecoder::DecodeRange counts it.
std::size_t SampleAt(double seconds)
{
    return static_cast<std::size_t>(std::max(0.0, seconds) * kClipSampleRate + 0.5);
}

/// Clips cut and waiting for an encoder, and the threads that encode them; several clips
/// are encoded at once while the recording is still being decoded.
class CClipEncoders
{
public:
    CClipEncoders(IAudioEncoder& encoder, const std::vector<ClipRequest>& requests,
                  const std::atomic<bool>& cancel, ClipsResult& result)
        : m_encoder(encoder), m_requests(requests), m_cancel(cancel), m_made(result.made.size())
    {
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] { Run(); });
    }

    ~CClipEncoders() { Finish(); }

    CClipEncoders(const CClipEncoders&) = delete;
    CClipEncoders& operator=(const CClipEncoders&) = delete;

    /// Hands the clip of request `index` over; waits while too much is waiting already.
    void Add(std::size_t index, std::vector<float> samples)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_space.wait(
            lock, [&]
            { return m_waiting.empty() || m_waitingSamples < kMostWaitingSamples || m_cancel; });
        m_waitingSamples += samples.size();
        m_waiting.emplace_back(index, std::move(samples));
        m_work.notify_one();
    }

    /// Encodes what is left and ends the threads; which clips were made.
    const std::vector<char>& Finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
        }
        m_work.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
        return m_made;
    }

private:
    void Run()
    {
        for (;;)
        {
            std::pair<std::size_t, std::vector<float>> clip;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_work.wait(lock, [&] { return !m_waiting.empty() || m_ending; });
                if (m_waiting.empty())
                    return;
                clip = std::move(m_waiting.front());
                m_waiting.pop_front();
                m_waitingSamples -= clip.second.size();
            }
            m_space.notify_one();
            if (m_cancel)
                continue;
            std::string error;
            // Each clip is its own file; one that cannot be written leaves the others be.
            m_made[clip.first] =
                m_encoder.Encode(clip.second, kClipSampleRate, m_requests[clip.first].path, error);
        }
    }

    IAudioEncoder& m_encoder;
    const std::vector<ClipRequest>& m_requests;
    const std::atomic<bool>& m_cancel;
    std::vector<char> m_made;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_space;
    std::deque<std::pair<std::size_t, std::vector<float>>> m_waiting;
    std::size_t m_waitingSamples = 0;
    bool m_ending = false;
    std::vector<std::thread> m_threads;
};

/// The stretch of the decoded recording that clips not cut yet still need, and the clips
/// it can cut as decoding goes on.
class CClipCutter
{
public:
    CClipCutter(const std::vector<ClipRequest>& requests, CClipEncoders& encoders)
        : m_encoders(encoders)
    {
        for (std::size_t i = 0; i < requests.size(); ++i)
        {
            const std::size_t first = SampleAt(requests[i].range.start);
            const std::size_t last = std::max(first, SampleAt(requests[i].range.end));
            m_byEnd.insert({last, i});
            m_firsts.insert(first);
            m_bounds.emplace_back(first, last);
        }
    }

    /// Takes the next decoded samples; cuts every clip that ends within what came so far.
    void Take(const float* samples, std::size_t count)
    {
        const std::size_t keepFrom = KeepFrom();
        // What no clip needs is never kept.
        if (m_base + m_kept.size() < keepFrom)
        {
            const std::size_t skip = std::min(count, keepFrom - (m_base + m_kept.size()));
            m_base += m_kept.size() + skip;
            m_kept.clear();
            samples += skip;
            count -= skip;
        }
        m_kept.insert(m_kept.end(), samples, samples + count);
        CutUpTo(m_base + m_kept.size());
    }

    /// The recording has ended: the clips that end past it end with it.
    void End() { CutUpTo(static_cast<std::size_t>(-1)); }

    bool Done() const { return m_byEnd.empty(); }

    /// How many samples came.
    std::size_t Length() const { return m_base + m_kept.size(); }

private:
    std::size_t KeepFrom() const { return m_firsts.empty() ? m_base : *m_firsts.begin(); }

    void CutUpTo(std::size_t position)
    {
        const std::size_t have = m_base + m_kept.size();
        while (!m_byEnd.empty() && m_byEnd.begin()->first <= position)
        {
            const std::size_t index = m_byEnd.begin()->second;
            m_byEnd.erase(m_byEnd.begin());
            const auto [first, last] = m_bounds[index];
            m_firsts.erase(m_firsts.find(first));
            const std::size_t from = std::clamp(first, m_base, have) - m_base;
            const std::size_t to = std::clamp(last, m_base, have) - m_base;
            m_encoders.Add(index, std::vector<float>(m_kept.begin() + static_cast<long>(from),
                                                     m_kept.begin() + static_cast<long>(to)));
        }
        // Samples before every clip still to cut go; the copy is made once half the buffer
        // is of no more use, so each sample moves at most once or twice.
        const std::size_t drop = std::min(KeepFrom(), have) - m_base;
        if (drop > 0 && (drop >= m_kept.size() / 2 || m_byEnd.empty()))
        {
            m_kept.erase(m_kept.begin(), m_kept.begin() + static_cast<long>(drop));
            m_base += drop;
        }
    }

    CClipEncoders& m_encoders;
    /// Each request's first and end sample.
    std::vector<std::pair<std::size_t, std::size_t>> m_bounds;
    /// The requests not cut yet by their end, and their first samples.
    std::set<std::pair<std::size_t, std::size_t>> m_byEnd;
    std::multiset<std::size_t> m_firsts;
    /// Decoded samples from m_base on.
    std::vector<float> m_kept;
    std::size_t m_base = 0;
};
} // namespace

ClipsResult CutClips(IAudioDecoder& decoder, IAudioEncoder& encoder, const std::string& recording,
                     const std::vector<ClipRequest>& requests, const std::atomic<bool>& cancel)
{
    ClipsResult result;
    result.made.assign(requests.size(), false);
    if (requests.empty())
    {
        result.decoded = true;
        return result;
    }
    CClipEncoders encoders(encoder, requests, cancel, result);
    CClipCutter cutter(requests, encoders);
    // Decoding stops once every clip is cut, or when asked to.
    std::atomic<bool> stop{false};
    std::string error;
    const bool decoded = decoder.Decode(
        recording, kClipSampleRate,
        [&](const float* samples, std::size_t count)
        {
            if (stop)
                return;
            if (cancel)
            {
                stop = true;
                return;
            }
            cutter.Take(samples, count);
            if (cutter.Done())
                stop = true;
        },
        [&](double) { stop = stop || cancel; }, stop, error);
    if (decoded)
    {
        cutter.End();
        result.duration = static_cast<double>(cutter.Length()) / kClipSampleRate;
    }
    // The clips cut before a failure or a cancel are made all the same.
    const std::vector<char>& made = encoders.Finish();
    for (std::size_t i = 0; i < made.size(); ++i)
        result.made[i] = made[i] != 0;
    if (cancel)
        result.error = "已取消";
    else if (!decoded && !cutter.Done())
        result.error = error.empty() ? "无法解码录音" : error;
    else
        result.decoded = true;
    return result;
}
