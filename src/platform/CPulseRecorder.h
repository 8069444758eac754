#pragma once

#include "CPulseConnection.h"
#include "IGuiThread.h"
#include "IRecorder.h"

#include <atomic>
#include <memory>
#include <mutex>

/// Records takes from the sound server's default input: 16 kHz mono samples, read in
/// small fragments so a level meter follows the voice closely. The server is connected to
/// at the first take, not when the program starts.
class CPulseRecorder final : public IRecorder
{
public:
    explicit CPulseRecorder(std::shared_ptr<IGuiThread> gui);
    ~CPulseRecorder() override;

    int SampleRate() const override;
    bool Start(std::string& error) override;
    bool IsRecording() const override;
    std::vector<float> Samples(std::size_t from) const override;
    std::string Failure() const override;
    std::vector<float> Stop() override;

private:
    /// Whether the default input is a microphone or line in, not the monitor of an
    /// output (which a server without an input device offers instead).
    bool HasInputDevice(std::string& error);
    /// Lets go of the operation `asked` and waits until its callback sets `answered`;
    /// false, with `error`, when it could not be asked or no answer came in time.
    bool AwaitAnswer(pa_operation* asked, const bool& answered, std::string& error);
    void CloseStream();
    static void StateChanged(pa_stream* stream, void* self);
    static void Readable(pa_stream* stream, std::size_t bytes, void* self);

    std::shared_ptr<IGuiThread> m_gui;
    CPulseConnection m_connection;
    pa_stream* m_stream = nullptr;
    std::atomic<bool> m_recording{false};

    mutable std::mutex m_mutex; // guards what the server's thread writes
    std::vector<float> m_samples;
    std::string m_failure;
};
