#pragma once

#include "IPlayer.h"

/// A player that passes every call on to another one; tests and benchmarks override the
/// calls they want to watch or change.
class CForwardingPlayer : public IPlayer
{
public:
    explicit CForwardingPlayer(IPlayer& player) : m_player(player) {}
    void PrepareMedia(const std::string& path) override { m_player.PrepareMedia(path); }
    void LoadMedia(const std::string& path) override { m_player.LoadMedia(path); }
    double Duration() override { return m_player.Duration(); }
    int PlayState() override { return m_player.PlayState(); }
    void Play() override { m_player.Play(); }
    void Stop() override { m_player.Stop(); }
    void Pause() override { m_player.Pause(); }
    double CurrentPosition() override { return m_player.CurrentPosition(); }
    void SetCurrentPosition(double seconds) override { m_player.SetCurrentPosition(seconds); }
    void SetPauseAt(double seconds) override { m_player.SetPauseAt(seconds); }
    void ClearPauseAt() override { m_player.ClearPauseAt(); }
    void SetVolume(int percent) override { m_player.SetVolume(percent); }
    void SetRate(double rate) override { m_player.SetRate(rate); }

private:
    IPlayer& m_player;
};
