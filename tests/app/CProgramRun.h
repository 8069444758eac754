#pragma once

#include <csignal>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

/// Runs a shell command and returns its exit status.
int RunCommand(const std::string& command);

/// `text` as one single-quoted shell word.
std::string ShellQuoted(const std::string& text);

/// A wrapper (for CProgramRun) that runs `setup` in a mount namespace of its own, then
/// the program, passing on SIGTERM; `after` runs once the program has ended. Its script is
/// written into `dir`. Empty when this machine cannot make mount namespaces (not root).
std::string InPrivateMounts(const std::string& dir, const std::string& setup,
                            const std::string& after = "");

/// How the program is started, beyond its program directory and audio output.
struct ProgramOptions
{
    /// Variables to set; an empty value removes the variable.
    std::map<std::string, std::string> environment;
    /// A shell script that starts the program itself as "$0" with its arguments "$@" (in a
    /// mount namespace of its own, say), passing on a SIGTERM it receives.
    std::string wrapper;
    std::vector<std::string> arguments;
    /// The executable; the one the tests were built with when empty.
    std::string executable;
};

/// The program, started from its executable with its own program directory, settings
/// store, message log and audio output.
class CProgramRun
{
public:
    CProgramRun(const std::string& appDir, const std::string& audio,
                const std::map<std::string, std::string>& environment = {},
                const std::string& wrapper = "")
        : CProgramRun(appDir, audio, ProgramOptions{environment, wrapper, {}, ""})
    {
    }
    CProgramRun(const std::string& appDir, const std::string& audio, const ProgramOptions& options);
    ~CProgramRun();

    bool Started() const { return m_child > 0; }
    /// The process started (the wrapper when there is one); 0 once it has ended.
    pid_t Pid() const { return m_child; }

    /// Waits until a window with exactly this caption is shown.
    static bool WindowAppears(const std::string& caption);

    /// The class of the window with this caption, as xprop shows WM_CLASS: its instance
    /// and class names, each quoted, or "" when there is no such window.
    static std::string WindowClass(const std::string& caption);

    /// Clicks at (x, y) of the window with this caption, measured from its bottom edge
    /// when y is negative, and types `text` there.
    static bool TypeInto(const std::string& caption, int x, int y, const std::string& text);

    /// Presses `key` (an xdotool key name) in the window with this caption.
    static bool PressKey(const std::string& caption, const std::string& key);

    /// Right-clicks at (x, y) of the window with this caption, waits until the program
    /// shows its popup menu there, and clicks at (dx, dy) within the menu.
    static bool ClickInPopupMenu(const std::string& caption, int x, int y, int dx, int dy);

    /// Sends `signal` and returns the program's exit status, or -1 when it did not end
    /// within `seconds`.
    int Stop(int signal, int seconds = 10);
    /// Asks the program to close as the system does.
    int Close() { return Stop(SIGTERM); }

    /// Kills the program at once, as a crash or a power cut would.
    void Kill();

    /// Waits for the program to end by itself and returns its exit status, or -1 when it
    /// did not end within `seconds` (0: has it ended?).
    int Wait(int seconds = 20);

private:
    pid_t m_child = 0;
};
