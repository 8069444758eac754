/*
 * Keeps each take as an .opus file in a folder beside the recording, and the file names carry all
 * the bookkeeping. A name is the sentence's cleaned start text followed by a time stamp, so
 * listing a sentence is a prefix match and sorting the names sorts by age. Keeping a take encodes
 * it first and then uses that listing to prune the sentence's older ones.
 */
#include "IAudioEncoder.h"
#include "TakeFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

// Keeps takes in the simplest way until the program has its take store: one file per
// take named by its sentence and the time it was kept.
namespace
{
namespace fs = std::filesystem;

constexpr std::size_t kTakesPerSentence = 3;

fs::path FolderOf(const std::string& recordingPath)
{
    fs::path folder = fs::u8path(recordingPath);
    // "a/b.mp3" gives the folder "a/b.takes".
    folder.replace_extension(".takes");
    return folder;
}

std::string SafeName(const std::string& startText)
{
    std::string name;
    // Characters that could upset a file name, the dot among them, become underscores: "12.50"
    // ends up as "12_50_".
    for (char c : startText)
        name += std::string("/\\:*?\"<>|. ").find(c) == std::string::npos ? c : '_';
    return name + "_";
}

std::vector<std::string> TakesOf(const std::string& recordingPath, const std::string& startText)
{
    std::vector<std::string> takes;
    std::error_code error;
    const std::string prefix = SafeName(startText);
    // With the error_code overload a folder that does not exist yet gives an empty loop instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(FolderOf(recordingPath), error))
    {
        const std::string name = entry.path().filename().u8string();
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".opus")
            takes.push_back(entry.path().u8string());
    }
    // Sorting through reverse iterators gives descending names, hence the newest take first.
    std::sort(takes.rbegin(), takes.rend());
    return takes;
}
} // namespace

TakeFiles LessonTakeFiles()
{
    TakeFiles files;
    files.takesOf = TakesOf;
    files.keep = [](const std::string& recordingPath, const std::string& startText,
                    const std::vector<float>& samples, int sampleRate, IAudioEncoder& encoder,
                    std::string& error) -> std::string
    {
        std::error_code failure;
        const fs::path folder = FolderOf(recordingPath);
        fs::create_directories(folder, failure);
        if (failure)
        {
            error = failure.message();
            return "";
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        char stamp[32];
        // Padding to 15 digits gives the stamps equal width, so that text order is time order;
        // today's millisecond counts have 13 digits and get two zeros in front.
        std::snprintf(stamp, sizeof stamp, "%015lld", static_cast<long long>(ms));
        const std::string path =
            (folder / fs::u8path(SafeName(startText) + stamp + ".opus")).u8string();
        // A failed encode returns before the pruning, so the older takes stay.
        if (!encoder.Encode(samples, sampleRate, path, error))
            return "";
        // The new take is already in this list, at the front. With four files the loop removes
        // only takes[3], the oldest; a removal that fails does not fail the keep.
        const std::vector<std::string> takes = TakesOf(recordingPath, startText);
        for (std::size_t k = kTakesPerSentence; k < takes.size(); ++k)
            fs::remove(fs::u8path(takes[k]), failure);
        return path;
    };
    files.deleteLesson = [](const std::string& recordingPath, std::string& error)
    {
        std::error_code failure;
        const fs::path folder = FolderOf(recordingPath);
        for (const auto& entry : fs::directory_iterator(folder, failure))
            if (entry.path().extension() == ".opus")
                fs::remove(entry.path(), failure);
        // A missing folder means there was nothing to delete and counts as success.
        if (failure && failure != std::errc::no_such_file_or_directory)
        {
            error = failure.message();
            return false;
        }
        fs::remove(folder, failure); // only when nothing else is in it
        return true;
    };
    // Does nothing: no size limit is applied here, only the count per sentence.
    files.keepUnder = [](const std::vector<std::string>&, std::uint64_t) {};
    return files;
}
