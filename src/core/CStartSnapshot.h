#pragma once

#include "CPauseCache.h"

#include <optional>
#include <string>
#include <vector>

struct CUserSettings;

/// What the last lesson sounds first when it opens, kept when the program closes so that
/// the next start can sound it while the lesson page is still loading: the lesson's
/// folder and title, the files opening picked for it, where the play begins and where it
/// halts, the volume, and the identity of every file these came from. Once opening would
/// pick other files, or any of those files has changed (or appeared, or gone), the
/// snapshot no longer holds, and the start waits for the page as it always did.
struct CStartSnapshot
{
    /// A file the play depends on: its path and what it was, or nothing if it was missing.
    struct File
    {
        std::string path;
        std::optional<RecordingIdentity> identity;
        bool operator==(const File& other) const;
    };

    /// The lesson: its folder and its title (its script's name on disk, without extension).
    std::string folder;
    std::string title;
    /// The recording, script and data file opening picked for the lesson.
    std::string recording;
    std::string script;
    std::string data;
    double start = 0;
    /// Where the play halts by itself: the end of the first sentence, also when the lesson
    /// plays on from there. Only the lesson, once open, lets the play go on.
    double end = 0;
    /// The volume as the configuration keeps it, which the next start plays at.
    int volume = 100;
    std::vector<File> files;

    /// The snapshot of the lesson `title` in `folder` as opening would find its files now,
    /// playing from `start` to `end` by the `settings`, with the configuration file at
    /// `configPath` among the files it depends on.
    static CStartSnapshot Take(const std::string& folder, const std::string& title, double start,
                               double end, const CUserSettings& settings,
                               const std::string& configPath);

    /// The files at `paths` as they are now.
    static std::vector<File> FilesNow(const std::vector<std::string>& paths);
    /// Whether opening the lesson would pick the same files and every file is still as it
    /// was when the snapshot was taken; the recording has to be one of them.
    bool StillHolds() const;

    /// The snapshot as a small text file; "" when a path cannot be written in one line.
    std::string ToText() const;
    /// A snapshot from ToText(); nothing for any other text.
    static std::optional<CStartSnapshot> FromText(const std::string& text);

    /// "start" in the program's cache folder; "" when there is no cache folder.
    static std::string DefaultPath();
};
