#pragma once

#include <string>
#include <vector>

// Folders of lessons as the library sees them: a folder holds one lesson per LRC file.

/// The name a folder shows in the library: the part of its path after the last "/" (the
/// whole path when there is none). It is also the folder's identity in the library.
std::string FolderDisplayName(const std::string& path);

/// How a file name shows in the library: as it is when it is UTF-8; otherwise (a name left
/// by unpacking an archive made on a Chinese system) decoded from the legacy code page
/// `codePage`. The name on disk stays as it is for every file operation.
std::string DisplayFileName(const std::string& rawName, const std::string& codePage);

/// The lesson title of an LRC file name: everything before its last ".".
std::string LessonTitleOf(const std::string& fileName);

/// What a folder holds for the library.
struct LessonFolderListing
{
    bool exists = false;             ///< something exists at the path
    bool hasLyricEntries = false;    ///< at least one entry matches "*.lrc" (directories too)
    /// One per LRC file that is not a directory, as the file is named on disk.
    std::vector<std::string> titles;
};

/// Lists the lessons of a folder: every entry whose name ends in ".lrc" (in any letter
/// case) and that is not a directory, sorted by name without regard to letter case, as a
/// file manager shows them. Subfolders are not searched.
LessonFolderListing ListLessonFolder(const std::string& path);

/// The path of a lesson's file: folder + "/" + title + extension (".lrc", ".mp3" or
/// ".run"). When no file of exactly that name exists but one whose extension differs only
/// in letter case does (a "Lesson.MP3" copied from another system), that one is taken.
std::string LessonFilePath(const std::string& folder, const std::string& title,
                           const std::string& extension);
