#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// A real PulseAudio server of the test's own (Debian's `pulseaudio`), for recording and
/// playing takes without a sound card: its default output is a pipe played at the pace of
/// the system's clock, 48 kHz mono, whose samples the test hears; its default input is a
/// pipe the test feeds with known 16 kHz mono samples. (A null sink would do as the output
/// but starts a stream up to two seconds late after it has been idle, which no sound card
/// does; the pipe's output starts within its block of 4 kB, 21 ms at this rate.) It runs in a
/// folder of its own, without a session bus, as root too; while it runs, PULSE_SERVER points
/// clients of this process at it.
///
///     PulseServer server;
///     ASSERT_TRUE(server.Running()) << server.Error();
///     server.Feed(samples);
class PulseServer
{
public:
    /// The rate of the input's samples.
    static constexpr int kRate = 16000;
    /// The rate of the output's samples.
    static constexpr int kOutputRate = 48000;

    /// Starts the server and waits until it answers; `withInput` false leaves it without an
    /// input device (only the null sink's monitor).
    explicit PulseServer(bool withInput = true);
    /// Stops the server and points PULSE_SERVER back where it pointed before.
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool Running() const { return m_pid > 0; }
    /// Why the server did not start.
    const std::string& Error() const { return m_error; }
    /// The address clients connect to ("unix:/…/native").
    const std::string& Address() const { return m_address; }

    /// Writes samples (full scale ±1) into the input; false when the server does not take
    /// them within a few seconds.
    bool Feed(const std::vector<float>& samples);

    /// What the output has played so far (mono at kOutputRate, full scale ±1); silence
    /// between takes included.
    std::vector<float> Heard() const;

    /// Ends the server at once, as a server that goes away mid-take.
    void Kill();

private:
    void Listen();

    std::string m_folder;
    std::string m_address;
    std::string m_fifo;
    std::string m_error;
    pid_t m_pid = -1;
    bool m_hadServer = false;
    std::string m_oldServer;
    mutable std::mutex m_mutex;
    std::vector<float> m_heard;
    std::atomic<bool> m_stopListening{false};
    std::thread m_listener;
};
