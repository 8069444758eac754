#pragma once

#include <string>
#include <vector>

// Folders of lessons as the library sees them: a folder holds one lesson per script, an LRC
// lyric file or an SRT or WebVTT subtitle file, with a recording of the same name beside it;
// a plain text ("NAME.txt") with a recording and no script is a lesson too, whose script is
// made from its text at the first opening.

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
    bool exists = false; ///< something exists at the path
    /// At least one entry matches "*.lrc", "*.srt" or "*.vtt" (directories too), or a text
    /// is a lesson.
    bool hasLyricEntries = false;
    /// One per lesson: the title of each script that is not a directory, and of each text
    /// with a recording and no script, as the file is named on disk; a title with several
    /// scripts (an LRC and an SRT) is listed once.
    std::vector<std::string> titles;
};

/// Lists the lessons of a folder: every entry whose name ends in ".lrc", ".srt" or ".vtt"
/// (in any letter case) and that is not a directory, and every ".txt" file whose title has
/// a recording (RecordingExtensions(), in any letter case) and none of those scripts, sorted by
/// file name without regard to letter case, as a file manager shows them. Subfolders are not
/// searched.
LessonFolderListing ListLessonFolder(const std::string& path);

/// The path of a lesson's file: folder + "/" + title + extension (".lrc", ".mp3" or
/// ".run"). When no file of exactly that name exists but one whose extension differs only
/// in letter case does (a "Lesson.MP3" copied from another system), that one is taken.
std::string LessonFilePath(const std::string& folder, const std::string& title,
                           const std::string& extension);

/// The script of a lesson: its LRC file when there is one, else its SRT file, else its
/// WebVTT file (each found as LessonFilePath finds it), else the script made from its text
/// in the data folder (TimedScriptPath) when there is one. With none of them, the LRC path.
std::string LessonScriptPath(const std::string& folder, const std::string& title);

/// The lesson's text ("NAME.txt", found as LessonFilePath finds it); "" when there is none.
std::string LessonTextPath(const std::string& folder, const std::string& title);

/// Where the script made from a lesson's text goes when the lesson's folder cannot take
/// it: "vocarell/scripts/" in the user's data folder ($XDG_DATA_HOME when it is an absolute
/// path, else ~/.local/share), in a folder named after the lesson's folder (StableHash), as
/// "TITLE.lrc". "" when neither is known.
std::string TimedScriptPath(const std::string& folder, const std::string& title);

/// Whether a script path names a subtitle file (".srt" or ".vtt", any letter case) rather
/// than an LRC file.
bool IsSubtitleScript(const std::string& path);

/// The extensions a lesson's recording may have, in the order they are looked for.
const std::vector<std::string>& RecordingExtensions();

/// The recording of a lesson: the first of title + each of RecordingExtensions() that
/// exists (found as LessonFilePath finds it). With none of them, the MP3 path.
std::string LessonRecordingPath(const std::string& folder, const std::string& title);
