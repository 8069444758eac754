#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

// The features of a recording of speech that a take is compared with its sentence by, one
// set for each hop of about 10 ms, from aubio's pitch tracker and cepstral coefficients.

struct SpeechFeatures
{
    /// The seconds between two frames.
    double frameSeconds = 0;
    /// The loudest sample of each frame (0..1).
    std::vector<float> peak;
    /// The energy of each frame, dB below full scale (at least kSilentFrameDb).
    std::vector<float> levelDb;
    /// The pitch of each frame in Hz, 0 where unvoiced.
    std::vector<double> pitchHz;
    /// The cepstral coefficients of each frame, kSpectralCoefficients a frame in a row.
    std::vector<float> spectrum;

    std::size_t Frames() const { return peak.size(); }
};

/// The coefficients of a frame in SpeechFeatures::spectrum.
constexpr std::size_t kSpectralCoefficients = 13;
/// The level of a frame of digital silence.
constexpr float kSilentFrameDb = -100.0f;

/// The features of `samples` (mono, full scale ±1, at `sampleRate`): one frame for each
/// started hop, the last padded with silence. Samples that are not finite count as silence
/// and those beyond full scale as full scale. Empty, with frameSeconds set, for no samples;
/// empty altogether when `cancel` is set on the way or `sampleRate` is not positive.
SpeechFeatures ExtractSpeechFeatures(const std::vector<float>& samples, int sampleRate,
                                     const std::atomic<bool>& cancel);

/// A stretch of frames [first, last).
struct SpeechSpan
{
    std::size_t first = 0;
    std::size_t last = 0;

    std::size_t Length() const { return last - first; }
};

/// How far below the loudest frame speech may go, and the quietest it may be (dB).
constexpr float kSpeechRangeDb = 35.0f;
constexpr float kQuietestSpeechDb = -55.0f;

/// The frames that hold speech: from the first to the last frame whose level is within
/// kSpeechRangeDb of the loudest and above kQuietestSpeechDb. Empty (first == last) when no
/// frame is loud enough.
SpeechSpan FindSpeechSpan(const std::vector<float>& levelDb);
