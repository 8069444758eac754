#include "PulseServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr int kFeedTimeoutMs = 5000;

std::string MakeFolder()
{
    std::string templ = (std::filesystem::temp_directory_path() / "vocarell-pulse-XXXXXX").string();
    return ::mkdtemp(templ.data()) ? templ : std::string();
}

bool Answers(const std::string& address)
{
    const std::string command = "PULSE_SERVER='" + address + "' pactl info >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
} // namespace

PulseServer::PulseServer(bool withInput)
{
    if (const char* old = std::getenv("PULSE_SERVER"))
    {
        m_hadServer = true;
        m_oldServer = old;
    }
    m_folder = MakeFolder();
    if (m_folder.empty())
    {
        m_error = "no temporary folder";
        return;
    }
    const std::string runtime = m_folder + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    m_address = "unix:" + m_folder + "/native";
    m_fifo = m_folder + "/input";
    // The native protocol comes last: once the server answers, its devices are there.
    std::ofstream script(m_folder + "/server.pa");
    script << "load-module module-pipe-sink sink_name=speakers file=" << m_folder
           << "/output format=s16le rate=" << kRate
           << " channels=1 use_system_clock_for_timing=yes\n"
           << "set-default-sink speakers\n";
    if (withInput)
        script << "load-module module-pipe-source source_name=microphone file=" << m_fifo
               << " format=s16le rate=" << kRate << " channels=1\n"
               << "set-default-source microphone\n";
    script << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << m_folder
           << "/native\n";
    script.close();

    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // The server reads no configuration of the user's and reaches for no session bus.
        ::setenv("HOME", m_folder.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("DISPLAY");
        ::unsetenv("PULSE_SERVER");
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        const std::string file = "--file=" + m_folder + "/server.pa";
        ::execlp("pulseaudio", "pulseaudio", "-n", file.c_str(), "--daemonize=no",
                 "--exit-idle-time=-1", "--use-pid-file=no", "--system=no", "--disallow-exit",
                 "--disable-shm=yes", "--realtime=no", "--high-priority=no", "--log-target=stderr",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0)
    {
        m_error = "fork failed";
        return;
    }
    m_pid = pid;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!Answers(m_address))
    {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_pid = -1;
            m_error = "pulseaudio ended at start (is it installed?)";
            return;
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            Kill();
            m_error = "pulseaudio did not answer";
            return;
        }
        // Between asks: the server comes up in some tens of milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::setenv("PULSE_SERVER", m_address.c_str(), 1);
    m_listener = std::thread([this] { Listen(); });
}

void PulseServer::Listen()
{
    // The server holds the pipe's writing end, so opening it never waits.
    const int pipe = ::open((m_folder + "/output").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0)
        return;
    std::int16_t buffer[4096];
    while (!m_stopListening)
    {
        pollfd ready = {pipe, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        if (!(ready.revents & POLLIN))
            break; // the server has gone
        const ssize_t count = ::read(pipe, buffer, sizeof buffer);
        if (count <= 0)
            continue;
        std::lock_guard<std::mutex> guard(m_mutex);
        for (ssize_t i = 0; i < count / 2; ++i)
            m_heard.push_back(buffer[i] / 32767.0f);
    }
    ::close(pipe);
}

std::vector<float> PulseServer::Heard() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_heard;
}

PulseServer::~PulseServer()
{
    Kill();
    // A server started after this one keeps its address.
    const char* now = std::getenv("PULSE_SERVER");
    if (now && now != m_address)
        ;
    else if (m_hadServer)
        ::setenv("PULSE_SERVER", m_oldServer.c_str(), 1);
    else
        ::unsetenv("PULSE_SERVER");
    if (!m_folder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

void PulseServer::Kill()
{
    m_stopListening = true;
    if (m_listener.joinable())
        m_listener.join();
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

bool PulseServer::Feed(const std::vector<float>& samples)
{
    std::vector<std::int16_t> bytes(samples.size());
    std::transform(
        samples.begin(), samples.end(), bytes.begin(),
        [](float s)
        { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)); });
    // The server holds the pipe's reading end, so opening it never waits.
    const int pipe = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0)
        return false;
    const char* at = reinterpret_cast<const char*>(bytes.data());
    std::size_t left = bytes.size() * sizeof(std::int16_t);
    bool ok = true;
    while (left > 0 && ok)
    {
        const ssize_t written = ::write(pipe, at, left);
        if (written > 0)
        {
            at += written;
            left -= static_cast<std::size_t>(written);
        }
        else if (written < 0 && errno == EAGAIN)
        {
            pollfd ready = {pipe, POLLOUT, 0};
            ok = ::poll(&ready, 1, kFeedTimeoutMs) > 0;
        }
        else if (!(written < 0 && errno == EINTR))
            ok = false;
    }
    ::close(pipe);
    return ok;
}
