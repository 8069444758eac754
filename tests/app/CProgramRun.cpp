/*
 * Starts the program in a child process and drives its windows from outside, through shell scripts
 * built around xdotool and xprop. The constructor forks and keeps the child's pid; Wait, Stop and
 * Kill share it and set it back to 0 once the child has been reaped, so no later signal goes to a
 * pid that the system may have reused. The window functions are static and don't use that pid:
 * they find a window by its caption and skip those of the test process. Text is quoted once as a
 * word of the script, and the whole script again for `bash -c`.
 */
#include "CProgramRun.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

int RunCommand(const std::string& command)
{
    return std::system(command.c_str());
}

// Nothing is special to the shell inside single quotes except the closing quote, so each one in
// the text closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

namespace
{

/// The caption as an anchored xdotool pattern (a regular expression).
std::string CaptionPattern(const std::string& caption)
{
    std::string pattern;
    for (char c : caption)
    {
        // Without the backslash these characters would act as pattern operators: the caption "A+B
        // (1)" gives ^A\+B \(1\)$.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return ShellQuoted("^" + pattern + "$");
}
} // namespace

CProgramRun::CProgramRun(const std::string& appDir, const std::string& audio,
                         const ProgramOptions& options)
{
    const char* built = std::getenv("VOCARELL_EXECUTABLE");
    const std::string executable =
        options.executable.empty() ? (built ? built : "") : options.executable;
    // With neither an option nor the variable naming an executable, nothing is forked and m_child
    // stays 0, so Started() is false.
    if (executable.empty())
        return;
    std::vector<std::string> words;
    // `sh -c` takes the word after the script as $0 and the rest as $1 onwards, which is how the
    // wrapper gets the program as "$0" and its arguments as "$@".
    if (options.wrapper.empty())
        words = {executable};
    else
        words = {"/bin/sh", "-c", options.wrapper, executable};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    // These pointers lead into the strings of `words`, which must not change between here and
    // execv.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // A failed fork leaves -1 here, which the other methods treat like 0: no child.
    m_child = fork();
    if (m_child == 0)
    {
        // A group of its own, so a kill reaches a program started through a wrapper too.
        setpgid(0, 0);
        setenv("VOCARELL_APP_DIR", appDir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (appDir + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (appDir + "/cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (appDir + "/data").c_str(), 1);
        setenv("VOCARELL_MESSAGE_LOG", (appDir + "/messages.log").c_str(), 1);
        setenv("VOCARELL_AUDIO", audio.c_str(), 1);
        // Applied last, so a test can replace or remove the variables set above.
        for (const auto& variable : options.environment)
        {
            if (variable.second.empty())
                unsetenv(variable.first.c_str());
            else
                setenv(variable.first.c_str(), variable.second.c_str(), 1);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output
        // inherited from the test process; Wait then returns 127.
        _exit(127);
    }
}

CProgramRun::~CProgramRun()
{
    Kill();
}

namespace
{
/// A shell command that prints the id of a shown window with this caption that belongs to
/// another process than the tests' own (whose closed frames can linger a moment).
std::string FindWindow(const std::string& caption)
{
    // Prints the first match only. With no candidates the loop can still succeed, so callers also
    // test that the id is not empty.
    return "for w in $(LC_ALL=C.UTF-8 xdotool search --onlyvisible --name " +
           CaptionPattern(caption) +
           " 2>/dev/null); do p=$(xdotool getwindowpid $w 2>/dev/null); " +
           "[ -n \"$p\" ] && [ \"$p\" != " + std::to_string(getpid()) +
           " ] && echo $w && break; done";
}
} // namespace

bool CProgramRun::WindowAppears(const std::string& caption)
{
    // 200 tries with 0.1 s between them give the window at least 20 seconds.
    const std::string script = "for i in $(seq 200); do w=$(" + FindWindow(caption) +
                               "); [ -n \"$w\" ] && exit 0; sleep 0.1; done; exit 1";
    return RunCommand("bash -c " + ShellQuoted(script)) == 0;
}

namespace
{
/// A shell command that raises the window with this caption and gives it the keyboard,
/// leaving its id in $w and its geometry in $WIDTH and $HEIGHT.
std::string FocusWindow(const std::string& caption)
{
    return "w=$(" + FindWindow(caption) + ") && [ -n \"$w\" ] && xdotool windowraise $w && " +
           // With no window manager the keyboard goes nowhere until a window takes the focus.
           "xdotool windowfocus --sync $w && sleep 0.2 && " +
           "eval $(xdotool getwindowgeometry --shell $w)";
}
} // namespace

bool CProgramRun::TypeInto(const std::string& caption, int x, int y, const std::string& text)
{
    // The height is known only once the script runs, so the shell works out a negative y: in a
    // window 600 high, -20 becomes 600 + (-20) = 580, while 40 stays 40.
    const std::string script =
        FocusWindow(caption) + " && xdotool mousemove --window $w " + std::to_string(x) + " $(( " +
        std::to_string(y) + " < 0 ? HEIGHT + (" + std::to_string(y) + ") : " + std::to_string(y) +
        " )) click 1 && sleep 0.3 && xdotool type --delay 20 " + ShellQuoted(text);
    return RunCommand("bash -c " + ShellQuoted(script)) == 0;
}

std::string CProgramRun::WindowClass(const std::string& caption)
{
    // sed cuts everything up to "= ", leaving just the quoted names.
    const std::string script = "w=$(" + FindWindow(caption) +
                               ") && [ -n \"$w\" ] && xprop -id $w WM_CLASS | sed 's/^[^=]*= //'";
    FILE* pipe = popen(("bash -c " + ShellQuoted(script)).c_str(), "r");
    if (!pipe)
        return "";
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

bool CProgramRun::PressKey(const std::string& caption, const std::string& key)
{
    const std::string script = FocusWindow(caption) + " && xdotool key " + ShellQuoted(key);
    return RunCommand("bash -c " + ShellQuoted(script)) == 0;
}

// After the right click this polls up to 50 times, 0.1 s apart, for another visible window of the
// same process that is over 50 pixels high. The second geometry `eval` replaces X, Y and HEIGHT
// with the menu's, so dx and dy are added to its place on the screen.
bool CProgramRun::ClickInPopupMenu(const std::string& caption, int x, int y, int dx, int dy)
{
    // A popup menu is a window of the program's own, shown at the pointer.
    const std::string script =
        FocusWindow(caption) +
        " && p=$(xdotool getwindowpid $w) && xdotool mousemove --window $w " + std::to_string(x) +
        " " + std::to_string(y) + " click 3 && " +
        "for i in $(seq 50); do for m in $(xdotool search --onlyvisible --pid $p 2>/dev/null); "
        "do " +
        "[ $m != $w ] && eval $(xdotool getwindowgeometry --shell $m) && [ $HEIGHT -gt 50 ] && " +
        "xdotool mousemove $((X + " + std::to_string(dx) + ")) $((Y + " + std::to_string(dy) +
        ")) click 1 && exit 0; done; sleep 0.1; done; exit 1";
    return RunCommand("bash -c " + ShellQuoted(script)) == 0;
}

std::string InPrivateMounts(const std::string& dir, const std::string& setup,
                            const std::string& after)
{
    // Tried on `true` first; the empty result, used as a wrapper, makes the constructor start the
    // program directly.
    if (RunCommand("unshare -m --propagation private true 2>/dev/null") != 0)
        return "";
    const std::string script = dir + "/mounts.sh";
    // A trapped TERM ends the first `wait` while the program may still be running, so the second
    // waits for its real end. The status is saved before `after` runs, which would otherwise
    // overwrite it. A setup that ends in failure gives 97 and the program is not started.
    std::ofstream(script) << setup << " || exit 97\n"
                          << "\"$@\" & child=$!\n"
                          << "trap 'kill -TERM $child' TERM\n"
                          << "wait $child; wait $child; status=$?\n"
                          << after << "\nexit $status\n";
    // `exec` keeps the pid of the started shell for the script, so a SIGTERM sent by Stop reaches
    // its trap.
    return "exec unshare -m --propagation private sh " + ShellQuoted(script) + " \"$0\" \"$@\"";
}

int CProgramRun::Wait(int seconds)
{
    if (m_child <= 0)
        return -1;
    int status = 0;
    // Polls every 50 ms, 20 times a second; with `seconds` 0 it checks once. A child ended by a
    // signal also gives -1, but then Pid() is 0, while after a timeout it is unchanged.
    for (int i = 0;; ++i)
    {
        if (waitpid(m_child, &status, WNOHANG) == m_child)
        {
            m_child = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (i >= seconds * 20)
            return -1;
        usleep(50 * 1000);
    }
}

int CProgramRun::Stop(int signal, int seconds)
{
    if (m_child <= 0)
        return -1;
    // Goes to the one process, not its group, so a wrapper has to pass it on.
    kill(m_child, signal);
    return Wait(seconds);
}

void CProgramRun::Kill()
{
    if (m_child > 0)
    {
        // The negative pid addresses the whole group. The second kill covers a child that has not
        // yet reached setpgid, and waitpid then reaps it so that no zombie remains.
        kill(-m_child, SIGKILL);
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
        m_child = 0;
    }
}
