#pragma once

#include <optional>
#include <string>

class CMpvLibrary;
struct mpv_handle;

/// A play begun at program start on a thread of its own, as soon as libmpv has loaded and
/// while the window is still being built: mpv opens the recording, plays it from `start`
/// and halts at `end`. The program's player (CWMPPlayer4) takes the mpv instance over,
/// play and all, when it starts.
class CPlayAhead
{
public:
    struct Play
    {
        const CMpvLibrary* lib = nullptr;
        mpv_handle* mpv = nullptr;
        /// The recording as mpv opened it (an absolute path).
        std::string file;
        double start = 0;
        std::optional<double> end;
    };

    /// Starts the play; once a program run, the first call only.
    static void Begin(const std::string& recording, double start, std::optional<double> end,
                      int volume);
    /// The play begun, once it is on its way (waiting for that); nothing when none was
    /// begun or mpv could not start it. The caller owns the mpv instance from here on.
    /// Only the first call gets it.
    static std::optional<Play> Take();
};
