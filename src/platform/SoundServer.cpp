/*
 * Picks the classes behind the three interfaces, so callers see the interfaces alone; the recorder
 * and the player each take over the GUI thread handle.
 */
#include "SoundServer.h"

#include "CFFmpegEncoder.h"
#include "CPulseRecorder.h"
#include "CPulseTakePlayer.h"

std::unique_ptr<IRecorder> MakeRecorder(std::shared_ptr<IGuiThread> gui)
{
    return std::make_unique<CPulseRecorder>(std::move(gui));
}

std::unique_ptr<ITakePlayer> MakeTakePlayer(std::shared_ptr<IGuiThread> gui)
{
    return std::make_unique<CPulseTakePlayer>(std::move(gui));
}

std::unique_ptr<IAudioEncoder> MakeTakeEncoder()
{
    return std::make_unique<CFFmpegEncoder>();
}
