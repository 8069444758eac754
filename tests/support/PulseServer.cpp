/*
 * Runs a private pulseaudio process whose sound devices are pipes in a temporary folder. The
 * constructor writes the server's script, forks, and polls until the server answers; only then
 * does it set PULSE_SERVER and start the listening thread. That thread gathers the output in
 * m_heard, which the mutex shares with Heard, while Feed writes to the input pipe from the
 * caller's thread. Kill stops the thread and then the process, and the destructor relies on it
 * before it restores the variable and removes the folder.
 */
#include "PulseServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
constexpr auto kStartTimeout = std::chrono::seconds(15);
// Limits each wait for room in the pipe, not a whole Feed.
constexpr int kFeedTimeoutMs = 5000;

std::string MakeFolder()
{
    // mkdtemp writes the chosen name over the X's in this string, so the string itself becomes the
    // result.
    std::string templ = (std::filesystem::temp_directory_path() / "vocarell-pulse-XXXXXX").string();
    return ::mkdtemp(templ.data()) ? templ : std::string();
}

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    // For "/usr/bin:/bin" the first folder ends at 8 and the second runs from 9 to 13; `at` then
    // becomes 14, past the size, and the loop ends.
    for (std::size_t at = 0; at <= folders.size();)
    {
        const std::size_t end = std::min(folders.find(':', at), folders.size());
        const std::string candidate = folders.substr(at, end - at) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return {};
}

std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    // The pointers reach into `texts`, which must outlive them unchanged. The null at the end is
    // how execve finds the end of the list.
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

bool Answers(const std::string& address)
{
    // The variable is set for pactl alone, so this process keeps its old server until the new one
    // is up. A missing pactl counts as no answer.
    const std::string command = "PULSE_SERVER='" + address + "' pactl info >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
} // namespace

PulseServer::PulseServer(bool withInput)
{
    // The flag tells a variable that was set but empty from one that was not set at all. The text
    // is copied because a later setenv may invalidate getenv's pointer.
    if (const char* old = std::getenv("PULSE_SERVER"))
    {
        m_hadServer = true;
        m_oldServer = old;
    }
    m_folder = MakeFolder();
    // Returning early leaves m_pid at -1, so Running() is false.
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
    // Format and rate must agree with Listen, which copies the pipe's bytes straight into floats.
    script << "load-module module-pipe-sink sink_name=speakers file=" << m_folder
           << "/output format=float32le rate=" << kOutputRate
           << " channels=1 use_system_clock_for_timing=yes\n"
           << "set-default-sink speakers\n";
    if (withInput)
        script << "load-module module-pipe-source source_name=microphone file=" << m_fifo
               << " format=s16le rate=" << kRate << " channels=1\n"
               << "set-default-source microphone\n";
    script << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << m_folder
           << "/native\n";
    // Closing flushes the script to its file before the server is started to read it.
    script.close();

    // Everything the child needs is made before the fork: the test is multi-threaded, so
    // the child may only call what is safe between fork and exec.
    const std::string program = FindProgram("pulseaudio");
    if (program.empty())
    {
        m_error = "pulseaudio is not installed";
        return;
    }
    // The server reads no configuration of the user's and reaches for no session bus.
    std::vector<std::string> environment = {"HOME=" + m_folder, "XDG_RUNTIME_DIR=" + runtime,
                                            "XDG_CONFIG_HOME=" + m_folder};
    // The variables set above are left out here, or they would appear twice.
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "HOME" && name != "XDG_RUNTIME_DIR" && name != "XDG_CONFIG_HOME" &&
            name != "DBUS_SESSION_BUS_ADDRESS" && name != "DISPLAY" && name != "PULSE_SERVER")
            environment.push_back(entry);
    }
    // "-n" leaves out the default script, so only server.pa is loaded. Without daemonizing, the
    // server stays the forked child itself, which m_pid can wait for and kill. The idle time of -1
    // keeps it running between clients.
    const std::vector<std::string> arguments = {"pulseaudio",
                                                "-n",
                                                "--file=" + m_folder + "/server.pa",
                                                "--daemonize=no",
                                                "--exit-idle-time=-1",
                                                "--use-pid-file=no",
                                                "--system=no",
                                                "--disallow-exit",
                                                "--disable-shm=yes",
                                                "--realtime=no",
                                                "--high-priority=no",
                                                "--log-target=stderr"};
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);
    // Close-on-exec holds for this descriptor but not for its dup2 copies, so the server's output
    // stays silenced after the exec.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    // execve returns only when it fails. _exit then ends the child without running the exit
    // handlers or flushing the buffers it inherited from the test.
    if (pid == 0)
    {
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (quiet >= 0)
        ::close(quiet);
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
        // This also reaps a child that has ended. Its id may be reused, so m_pid is cleared and
        // Kill can't signal a stranger.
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
    // The thread uses members of this object, so Kill must join it before they are destroyed.
    m_listener = std::thread([this] { Listen(); });
}

void PulseServer::Listen()
{
    // The server holds the pipe's writing end, so opening it never waits.
    const int pipe = ::open((m_folder + "/output").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0)
        return;
    char buffer[16384];
    std::string pending; // a sample's bytes split between reads
    while (!m_stopListening)
    {
        pollfd ready = {pipe, POLLIN, 0};
        // The 50 ms limit lets the loop notice m_stopListening even when no sound arrives.
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        // Sound left in the pipe at a hang-up still sets POLLIN, so it is read before the loop
        // ends.
        if (!(ready.revents & POLLIN))
            break; // the server has gone
        const ssize_t count = ::read(pipe, buffer, sizeof buffer);
        if (count <= 0)
            continue;
        pending.append(buffer, static_cast<std::size_t>(count));
        // Of 10 pending bytes, 8 become two samples and 2 wait for the next read.
        const std::size_t whole = pending.size() / sizeof(float);
        std::lock_guard<std::mutex> guard(m_mutex);
        const std::size_t at = m_heard.size();
        m_heard.resize(at + whole);
        std::memcpy(m_heard.data() + at, pending.data(), whole * sizeof(float));
        pending.erase(0, whole * sizeof(float));
    }
    ::close(pipe);
}

std::vector<float> PulseServer::Heard() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The copy is made under the lock, as the listener may be moving the vector's storage.
    return m_heard;
}

PulseServer::~PulseServer()
{
    Kill();
    // A server started after this one keeps its address.
    const char* now = std::getenv("PULSE_SERVER");
    // The variable also stays as it is when this server failed to start and never replaced an old
    // address.
    if (now && now != m_address)
        ;
    else if (m_hadServer)
        ::setenv("PULSE_SERVER", m_oldServer.c_str(), 1);
    else
        ::unsetenv("PULSE_SERVER");
    if (!m_folder.empty())
    {
        std::error_code ignored;
        // The error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_folder, ignored);
    }
}

void PulseServer::Kill()
{
    // The flag comes before the join, which would otherwise wait for as long as the server lives.
    // A second call finds nothing to join or kill.
    m_stopListening = true;
    if (m_listener.joinable())
        m_listener.join();
    // To kill(), -1 means every process it may signal, so an unset id must not get there.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

bool PulseServer::Feed(const std::vector<float>& samples)
{
    std::vector<std::int16_t> bytes(samples.size());
    // Clamping keeps the cast in range: 1.5 becomes 32767, -1 becomes -32767 and 0.5 becomes
    // 16384.
    std::transform(
        samples.begin(), samples.end(), bytes.begin(),
        [](float s)
        { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)); });
    // The server holds the pipe's reading end, so opening it never waits.
    const int pipe = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // Also taken when the server was made without an input, as no such pipe exists then.
    if (pipe < 0)
        return false;
    const char* at = reinterpret_cast<const char*>(bytes.data());
    std::size_t left = bytes.size() * sizeof(std::int16_t);
    bool ok = true;
    while (left > 0 && ok)
    {
        // A write may take only part of the bytes, so the loop goes on from where it stopped. An
        // interrupted write matches no branch below and is simply tried again.
        const ssize_t written = ::write(pipe, at, left);
        if (written > 0)
        {
            at += written;
            left -= static_cast<std::size_t>(written);
        }
        else if (written < 0 && errno == EAGAIN)
        {
            pollfd ready = {pipe, POLLOUT, 0};
            // The pipe is full; the server has to drain some of it before the time runs out.
            ok = ::poll(&ready, 1, kFeedTimeoutMs) > 0;
        }
        else if (!(written < 0 && errno == EINTR))
            ok = false;
    }
    ::close(pipe);
    return ok;
}
