#pragma once
#include "IAudioEncoder.h"
#include "IGuiThread.h"
#include "IRecorder.h"
#include "ITakePlayer.h"
#include <memory>
/// The sound server's recorder and take player (PulseAudio's client library, which
/// PipeWire serves as well), and the encoder that keeps takes.
std::unique_ptr<IRecorder> MakeRecorder(std::shared_ptr<IGuiThread> gui);
std::unique_ptr<ITakePlayer> MakeTakePlayer(std::shared_ptr<IGuiThread> gui);
std::unique_ptr<IAudioEncoder> MakeTakeEncoder();
