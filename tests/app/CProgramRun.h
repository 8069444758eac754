#pragma once

#include <csignal>
#include <sys/types.h>

#include <map>
#include <string>

/// Runs a shell command and returns its exit status.
int RunCommand(const std::string& command);

/// `text` as one single-quoted shell word.
std::string ShellQuoted(const std::string& text);

/// The program, started from its executable with its own program directory, settings
/// store, message log and audio output.
class CProgramRun
{
public:
    /// `environment` adds variables; `wrapper`, when given, is a shell script that starts
    /// the program itself as "$0" (in a mount namespace of its own, say), passing on a
    /// SIGTERM it receives.
    CProgramRun(const std::string& appDir, const std::string& audio,
                const std::map<std::string, std::string>& environment = {},
                const std::string& wrapper = "");
    ~CProgramRun();

    bool Started() const { return m_child > 0; }

    /// Waits until a window with exactly this caption is shown.
    static bool WindowAppears(const std::string& caption);

    /// Clicks at (x, y) of the window with this caption, measured from its bottom edge
    /// when y is negative, and types `text` there.
    static bool TypeInto(const std::string& caption, int x, int y, const std::string& text);

    /// Presses `key` (an xdotool key name) in the window with this caption.
    static bool PressKey(const std::string& caption, const std::string& key);

    /// Sends `signal` and returns the program's exit status, or -1 when it did not end
    /// within `seconds`.
    int Stop(int signal, int seconds = 10);
    /// Asks the program to close as the system does.
    int Close() { return Stop(SIGTERM); }

    /// Kills the program at once, as a crash or a power cut would.
    void Kill();

private:
    pid_t m_child = 0;
};
