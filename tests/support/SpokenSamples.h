#pragma once

// Speech made at test time: a text spoken by espeak-ng, changed in speed and pitch with
// ffmpeg's filters, as mono float samples at the rate the takes are compared at.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

/// How a spoken text is changed after espeak-ng says it.
struct VoiceChange
{
    /// 1.25 is a quarter faster, the pitch kept.
    double tempo = 1;
    /// Semitones up (negative: down), the speed kept; the voice's formants move with it, as
    /// another speaker's would.
    double semitones = 0;
    /// espeak-ng's words a minute.
    int wordsPerMinute = 160;
};

constexpr int kSpokenSampleRate = 16000;

/// `text` in single quotes for the shell.
inline std::string QuotedForShell(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// `text` spoken by espeak-ng and changed by `change`, at kSpokenSampleRate; empty when
/// espeak-ng or ffmpeg cannot run. `scratch` is a file the sound passes through.
inline std::vector<float> SpokenSamples(const std::string& text, const VoiceChange& change,
                                        const std::string& scratch)
{
    const double rateFactor = std::pow(2.0, change.semitones / 12);
    char filter[256];
    // Resampling at a higher rate raises the pitch and quickens the speech; the tempo
    // filter then gives back the speed (atempo takes 0.5..2 at once).
    std::snprintf(filter, sizeof filter, "asetrate=%d,aresample=%d,atempo=%.6f,atempo=%.6f",
                  static_cast<int>(std::lround(22050 * rateFactor)), kSpokenSampleRate,
                  std::sqrt(change.tempo / rateFactor), std::sqrt(change.tempo / rateFactor));
    const std::string command =
        "espeak-ng -v en -s " + std::to_string(change.wordsPerMinute) + " --stdout " +
        QuotedForShell(text) + " 2>/dev/null | ffmpeg -v error -y -f wav -i - -af " +
        QuotedForShell(filter) + " -ac 1 -ar " + std::to_string(kSpokenSampleRate) + " -f f32le " +
        QuotedForShell(scratch) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(scratch, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.data(), bytes.data() + samples.size() * sizeof(float),
              reinterpret_cast<char*>(samples.data()));
    std::remove(scratch.c_str());
    return samples;
}
