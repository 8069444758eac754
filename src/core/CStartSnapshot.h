#pragma once

#include "CPauseCache.h"

#include <optional>
#include <string>
#include <vector>

/// What the last lesson sounds first when it opens, kept when the program closes so that
/// the next start can sound it while the lesson page is still loading: the recording,
/// where the play begins and where it halts, the volume, and the identity of
/// every file these came from. Once any of those files has changed (or appeared, or gone)
/// the snapshot no longer holds, and the start waits for the page as it always did.
struct CStartSnapshot
{
    /// A file the play depends on: its path and what it was, or nothing if it was missing.
    struct File
    {
        std::string path;
        std::optional<RecordingIdentity> identity;
        bool operator==(const File& other) const;
    };

    std::string recording;
    double start = 0;
    /// Where the play halts by itself; nothing when it flows on into the next sentence.
    std::optional<double> end;
    int volume = 100;
    std::vector<File> files;

    /// The files at `paths` as they are now.
    static std::vector<File> FilesNow(const std::vector<std::string>& paths);
    /// Whether every file is still as it was when the snapshot was taken; the recording
    /// has to be one of them.
    bool StillHolds() const;

    /// The snapshot as a small text file; "" when a path cannot be written in one line.
    std::string ToText() const;
    /// A snapshot from ToText(); nothing for any other text.
    static std::optional<CStartSnapshot> FromText(const std::string& text);

    /// "start" in the program's cache folder; "" when there is no cache folder.
    static std::string DefaultPath();
};
