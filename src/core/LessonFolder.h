#pragma once

#include <string>
#include <vector>

// Folders of lessons as the library sees them: a folder holds one lesson per script, an LRC
// lyric file or an SRT or WebVTT subtitle file, with a recording of the same name beside it.

/// The name a folder shows in the library: the part of its path after the last "/" (the
/// whole path when there is none). It is also the folder's identity in the library.
std::string FolderDisplayName(const std::string& path);

/// How a file name shows in the library: as it is when it is UTF-8; otherwise (a name left
/// by unpacking an archive made on a Chinese system) decoded from the legacy code page
/// `codePage`. The name on disk stays as it is for every file operation.
std::string DisplayFileName(const std::string& rawName, const std::string& codePage);

/// The lesson title of a script's file name: everything before its last ".".
std::string LessonTitleOf(const std::string& fileName);

/// What a folder holds for the library.
struct LessonFolderListing
{
    bool exists = false;             ///< something exists at the path
    /// At least one entry matches "*.lrc", "*.srt" or "*.vtt" (directories too).
    bool hasLyricEntries = false;
    /// One per lesson: the title of each script that is not a directory, as the file is
    /// named on disk; a title with several scripts (an LRC and an SRT) is listed once.
    std::vector<std::string> titles;
};

/// Lists the lessons of a folder: every entry whose name ends in ".lrc", ".srt" or ".vtt"
/// (in any letter case) and that is not a directory, sorted by file name without regard to
/// letter case, as a file manager shows them. Subfolders are not searched.
LessonFolderListing ListLessonFolder(const std::string& path);

/// The path of a lesson's file: folder + "/" + title + extension (".lrc", ".mp3" or
/// ".run"). When no file of exactly that name exists but one whose extension differs only
/// in letter case does (a "Lesson.MP3" copied from another system), that one is taken.
std::string LessonFilePath(const std::string& folder, const std::string& title,
                           const std::string& extension);

/// The script of a lesson: its LRC file when there is one, else its SRT file, else its
/// WebVTT file (each found as LessonFilePath finds it). With none of them, the LRC path.
std::string LessonScriptPath(const std::string& folder, const std::string& title);

/// Whether a script path names a subtitle file (".srt" or ".vtt", any letter case) rather
/// than an LRC file.
bool IsSubtitleScript(const std::string& path);

/// The extensions a lesson's recording may have, in the order they are looked for.
const std::vector<std::string>& RecordingExtensions();

/// The recording of a lesson: the first of title + each of RecordingExtensions() that
/// exists (found as LessonFilePath finds it). With none of them, the MP3 path.
std::string LessonRecordingPath(const std::string& folder, const std::string& title);
