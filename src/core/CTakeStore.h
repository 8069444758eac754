#pragma once

#include "IAudioEncoder.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The learner's takes kept on disk: Opus files in a folder beside each lesson's recording,
/// named after the recording ("Lesson 1.mp3" keeps its takes in "Lesson 1.takes/"). A take's
/// file name says its sentence and when it was recorded, so a sentence's takes are listed
/// newest first from the folder alone, with no index file to fall out of step.
class CTakeStore
{
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    /// The latest takes a sentence keeps.
    static constexpr std::size_t kTakesPerSentence = 3;

    /// Stamps takes with `now`; the system's clock unless told otherwise.
    explicit CTakeStore(Clock now = &std::chrono::system_clock::now) : m_now(std::move(now)) {}

    /// The folder that keeps the takes of the lesson whose recording is `recordingPath`.
    static std::string FolderOf(const std::string& recordingPath);

    /// Encodes and keeps a take of the sentence whose start text is `startText`, removing
    /// the sentence's oldest beyond the latest three; returns the take's path, or "" with
    /// `error` set in words fit for the learner (nothing is left behind then).
    std::string Keep(const std::string& recordingPath, const std::string& startText,
                     const std::vector<float>& samples, int sampleRate, IAudioEncoder& encoder,
                     std::string& error);

    /// The kept takes of a sentence, newest first.
    static std::vector<std::string> TakesOf(const std::string& recordingPath,
                                            const std::string& startText);

    /// Deletes all of a lesson's takes, and their folder when nothing else is in it. False,
    /// with `error` set, when a take could not be deleted.
    static bool DeleteLessonTakes(const std::string& recordingPath, std::string& error);

    /// Removes the oldest takes of the lessons in `folders` (library folders, whose takes
    /// folders sit one level down) until they sum to at most `limitBytes`. The newest take
    /// of all is spared, so the one just recorded can always be heard.
    static void KeepUnder(const std::vector<std::string>& folders, std::uint64_t limitBytes);

private:
    Clock m_now;
};
