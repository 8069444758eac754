#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IAudioEncoder;

/// Where the learner's takes are kept: a folder beside each lesson's recording, the latest
/// few of each sentence, the oldest going first when all of them outgrow their limit.
/// Shadowing reaches the take files only through these calls, so that tests can make them
/// fail.
struct TakeFiles
{
    /// Encodes and keeps a take of the sentence starting at `startText`; its path, or ""
    /// with `error`. Called on a worker's thread.
    std::function<std::string(const std::string& recordingPath, const std::string& startText,
                              const std::vector<float>& samples, int sampleRate,
                              IAudioEncoder& encoder, std::string& error)>
        keep;
    /// The kept takes of a sentence, newest first.
    std::function<std::vector<std::string>(const std::string& recordingPath,
                                           const std::string& startText)>
        takesOf;
    /// Deletes all of a lesson's takes.
    std::function<bool(const std::string& recordingPath, std::string& error)> deleteLesson;
    /// Removes the oldest takes of the lessons in `folders` until they sum to at most
    /// `limitBytes`. Called on a worker's thread.
    std::function<void(const std::vector<std::string>& folders, std::uint64_t limitBytes)>
        keepUnder;
};

/// The take files beside the lessons.
TakeFiles LessonTakeFiles();
