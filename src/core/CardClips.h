#pragma once

#include "IAudioDecoder.h"
#include "IAudioEncoder.h"
#include "SentenceRange.h"

#include <atomic>
#include <string>
#include <vector>

/// The rate clips are cut and encoded at: speech loses nothing a learner hears at it
/// (sounds up to 12 kHz), and decoding to it and encoding from it cost much less than at
/// 48 kHz.
constexpr int kClipSampleRate = 24000;

/// One clip to cut: the stretch of the recording, and the file to write it to (its
/// extension names the format, as IAudioEncoder reads it).
struct ClipRequest
{
    SentenceRange range;
    std::string path;
};

/// What cutting a recording's clips did.
struct ClipsResult
{
    /// False when the recording could not be decoded at all; `error` says why.
    bool decoded = false;
    std::string error;
    /// For each request in order, whether its clip was written.
    std::vector<bool> made;
    /// The recording's length in seconds when it was decoded to its end (an end past it
    /// was cut there); kDurationNotKnown when decoding stopped before.
    double duration = kDurationNotKnown;
};

/// Cuts the clips of `requests` from the recording at `recording`, each exactly its range
/// (an end past the recording is its end), reading the recording as few times as it can.
ClipsResult CutClips(IAudioDecoder& decoder, IAudioEncoder& encoder, const std::string& recording,
                     const std::vector<ClipRequest>& requests, const std::atomic<bool>& cancel);
