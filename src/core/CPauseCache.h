#pragma once

#include "FileWriteResult.h"
#include "SpeechPauses.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Which recording an analysis belongs to: a recording changed or replaced since is
/// analysed anew.
struct RecordingIdentity
{
    std::string path; ///< absolute
    std::uintmax_t size = 0;
    std::int64_t modified = 0; ///< modification time, nanoseconds since the epoch

    /// The identity of the file at `path` now; nothing when it cannot be examined.
    static std::optional<RecordingIdentity> Of(const std::string& path);
};

/// The pauses found in recordings, kept in files of a cache folder, one a recording, so
/// that a recording is analysed once. An entry counts only for a recording of the same
/// path, size and modification time; an unreadable or foreign entry counts as none.
class CPauseCache
{
public:
    explicit CPauseCache(std::string folder) : m_folder(std::move(folder)) {}

    /// "vocarell" in the user's cache folder: $XDG_CACHE_HOME when it is an absolute path,
    /// else ~/.cache. "" when neither is known.
    static std::string DefaultFolder();

    /// The pauses stored for `recording`, when there is an entry for it.
    std::optional<std::vector<SpeechPause>> Read(const RecordingIdentity& recording) const;
    /// Stores the pauses of `recording`, replacing its entry in one step; creates the folder.
    FileWriteResult Write(const RecordingIdentity& recording,
                          const std::vector<SpeechPause>& pauses) const;

    /// The file of a recording's entry.
    std::string EntryPath(const std::string& recordingPath) const;

private:
    std::string m_folder;
};
