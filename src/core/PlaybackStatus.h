#pragma once

#include <string>

/// What the click-to-read engine is doing, as the learner sees it: whether the current
/// sentence is being read or halted, and which of its passes.
struct PlaybackStatus
{
    enum class State
    {
        /// Nothing can play: no sentence is current, or there is no playable recording.
        None,
        /// A sentence plays, or the engine waits out the pause between two of its passes.
        Playing,
        /// Nothing plays until the learner asks for it.
        Paused,
    };

    State state = State::None;
    /// The current sentence's pass under way, or the last one played, from 1; 0 with none.
    int pass = 0;
    /// How many passes a sentence gets; 0 with none.
    int passes = 0;
    /// The speed the player plays at (1 is the recording's own), also with nothing to play.
    double rate = 1.0;

    bool operator==(const PlaybackStatus& other) const
    {
        return state == other.state && pass == other.pass && passes == other.passes &&
               rate == other.rate;
    }
    bool operator!=(const PlaybackStatus& other) const { return !(*this == other); }
};

/// The status bar's words for `status`: "正在播放  第 2/3 遍", "已暂停  第 3/3 遍"; "" when
/// nothing can play.
std::string PlaybackStatusText(const PlaybackStatus& status);
