#pragma once

#include "CForwardingPlayer.h"

#include <vector>

/// The real player, noting where it stood each time the engine paused it.
class CPauseRecorder : public CForwardingPlayer
{
public:
    explicit CPauseRecorder(IPlayer& player) : CForwardingPlayer(player), m_player(player) {}
    void Pause() override
    {
        pausedAt.push_back(m_player.CurrentPosition());
        m_player.Pause();
    }

    std::vector<double> pausedAt;

private:
    IPlayer& m_player;
};
