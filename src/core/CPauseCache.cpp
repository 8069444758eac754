/*
 * Keeps the pauses of each recording in a text file named by a hash of its path. An entry is a
 * header line, the recording's path, its size and modification time, a count, one line per pause
 * and a closing "end". Read rebuilds the first three lines from the identity it is given and takes
 * the entry only when they match byte for byte, so Write and Read must agree on that layout.
 */
#include "CPauseCache.h"

#include "ReadWholeFile.h"
#include "StableHash.h"
#include "WriteFileAtomically.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
/// The first line of an entry; a new way of finding pauses takes a new one, so that
/// entries of the old way are analysed anew.
const char* const kHeader = "vocarell speech pauses 1";
} // namespace

std::optional<RecordingIdentity> RecordingIdentity::Of(const std::string& path)
{
    std::error_code error;
    RecordingIdentity identity;
    // Made absolute and free of "." and ".." by text alone, so one file named in two such ways
    // gets one entry; symbolic links are not resolved.
    identity.path = fs::absolute(path, error).lexically_normal().string();
    if (error)
        return std::nullopt;
    identity.size = fs::file_size(identity.path, error);
    if (error)
        return std::nullopt;
    const auto modified = fs::last_write_time(identity.path, error);
    if (error)
        return std::nullopt;
    identity.modified = static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count());
    return identity;
}

std::string CPauseCache::DefaultFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return std::string(cache) + "/vocarell";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.cache/vocarell";
    return "";
}

std::string CPauseCache::EntryPath(const std::string& recordingPath) const
{
    // A short, stable name for any path; the entry itself names its recording.
    return m_folder + "/" + StableHash(recordingPath) + ".pauses";
}

namespace
{
// Shared by Read and Write, so that what is compared is built just as it was written.
std::string IdentityLines(const RecordingIdentity& recording)
{
    return recording.path + "\n" + std::to_string(recording.size) + " " +
           std::to_string(recording.modified) + "\n";
}
} // namespace

std::optional<std::vector<SpeechPause>> CPauseCache::Read(const RecordingIdentity& recording) const
{
    if (m_folder.empty())
        return std::nullopt;
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(EntryPath(recording.path), bytes, error))
        return std::nullopt;
    // Two paths with the same hash share a file; the path in these lines keeps one from being
    // given the other's pauses.
    const std::string head = std::string(kHeader) + "\n" + IdentityLines(recording);
    if (bytes.compare(0, head.size(), head) != 0)
        return std::nullopt;
    std::istringstream in(bytes.substr(head.size()));
    std::size_t count = 0;
    if (!(in >> count))
        return std::nullopt;
    std::vector<SpeechPause> pauses;
    for (std::size_t i = 0; i < count; ++i)
    {
        SpeechPause pause;
        // Pauses must be in order and may touch but not overlap: after "1 2", a pause "1.5 3"
        // makes the whole entry count as none, since 1.5 lies before 2.
        if (!(in >> pause.start >> pause.end) || pause.end < pause.start ||
            (!pauses.empty() && pause.start < pauses.back().end))
            return std::nullopt;
        pauses.push_back(pause);
    }
    std::string rest;
    // The closing word shows that the entry was not cut short and holds no more pauses than its
    // count says.
    if (!(in >> rest) || rest != "end")
        return std::nullopt;
    return pauses;
}

FileWriteResult CPauseCache::Write(const RecordingIdentity& recording,
                                   const std::vector<SpeechPause>& pauses) const
{
    if (m_folder.empty())
        return FileWriteResult::Failure("没有缓存文件夹");
    std::error_code error;
    fs::create_directories(m_folder, error);
    if (error)
        return FileWriteResult::Failure(error.message());
    std::string text = std::string(kHeader) + "\n" + IdentityLines(recording) +
                       std::to_string(pauses.size()) + "\n";
    for (const SpeechPause& pause : pauses)
    {
        char line[64];
        // Seventeen significant digits bring a double back exactly. A number takes at most 24
        // characters, so a line needs 24 + 1 + 24 + 1 and the final zero, 51 of the 64 bytes.
        std::snprintf(line, sizeof line, "%.17g %.17g\n", pause.start, pause.end);
        text += line;
    }
    text += "end\n";
    return WriteFileAtomically(EntryPath(recording.path), text);
}
