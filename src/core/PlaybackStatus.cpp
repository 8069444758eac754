/*
 * Builds the status bar's text from a playback status: the state's word first, then the pass
 * count.
 */
#include "PlaybackStatus.h"

std::string PlaybackStatusText(const PlaybackStatus& status)
{
    if (status.state == PlaybackStatus::State::None)
        return "";
    const std::string state =
        status.state == PlaybackStatus::State::Playing ? "正在播放" : "已暂停";
    return state + "  第 " + std::to_string(status.pass) + "/" + std::to_string(status.passes) +
           " 遍";
}
