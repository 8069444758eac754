#pragma once

#include <string>
#include <vector>

/// A lesson spoken by a synthetic voice, sentence by sentence, with known pauses between:
/// where each sentence's speech really starts and ends is known, and its LRC file gives the
/// starts off by 300 ms, earlier or later.
struct SpokenLesson
{
    std::string recordingPath; ///< NAME.wav
    std::string lrcPath;       ///< NAME.lrc
    std::vector<double> trueStarts;
    std::vector<double> trueEnds;
    /// The starts as the LRC file gives them.
    std::vector<double> lrcStarts;
};

/// Synthesises `count` sentences of a few words with espeak-ng, each trimmed to its sound,
/// into one WAV recording with a pause of 150 to 300 ms between two sentences, and writes
/// the lesson's LRC beside it. The words, the pauses and which starts come early or late
/// follow from `seed`. Fails the calling test when espeak-ng cannot run.
SpokenLesson MakeSpokenLesson(const std::string& folder, const std::string& name, int count,
                              unsigned seed);

/// `text` as one word of a shell command.
std::string ShellWord(const std::string& text);
