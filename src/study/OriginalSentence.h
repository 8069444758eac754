#pragma once

#include "SentenceRange.h"

#include <atomic>
#include <string>
#include <vector>

class IAudioDecoder;

/// Decodes the stretch `range` of the recording at `path` to mono samples at `sampleRate`.
/// False, with `error`, when the recording cannot be decoded or `cancel` was set.
bool DecodeOriginalSentence(IAudioDecoder& decoder, const std::string& path, int sampleRate,
                            const SentenceRange& range, const std::atomic<bool>& cancel,
                            std::vector<float>& samples, std::string& error);
