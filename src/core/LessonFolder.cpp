/*
 * Maps between a lesson's title and the files that make it up. A title is a file name without its
 * last extension, and files sharing one in a folder belong to the same lesson. Listing scans the
 * folder once, collects scripts, texts and recordings, and then decides which titles are lessons.
 * The path functions go the other way, trying extensions in a fixed order of preference and
 * falling back to a default path when nothing exists. Titles are matched with their case,
 * extensions without it.
 */
#include "LessonFolder.h"

#include "AsciiCase.h"

#include "CCodePage.h"
#include "StableHash.h"
#include "UnicodeText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

std::string FolderDisplayName(const std::string& path)
{
    // A path ending in a slash gives an empty name: "/a/b" gives "b", "/a/b/" gives "".
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DisplayFileName(const std::string& rawName, const std::string& codePage)
{
    if (ValidUtf8(rawName.data(), rawName.size()) == rawName)
        return rawName;
    return CCodePage(codePage).ToUtf8(rawName);
}

std::string LessonTitleOf(const std::string& fileName)
{
    // Only the last extension goes, so "Unit 1.2.lrc" has the title "Unit 1.2".
    const auto dot = fileName.find_last_of('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

namespace
{
// The order is a preference: LessonScriptPath() takes the first that exists, so an LRC wins over
// an SRT of the same title.
const char* const kScriptExtensions[] = {".lrc", ".srt", ".vtt"};

// Only the name is folded, so `lowercaseEnd` has to be in lower case already.
bool EndsWith(const std::string& name, const std::string& lowercaseEnd)
{
    return name.size() >= lowercaseEnd.size() &&
           AsciiLowercase(name.substr(name.size() - lowercaseEnd.size())) == lowercaseEnd;
}

bool IsScriptName(const std::string& name)
{
    for (const char* extension : kScriptExtensions)
    {
        if (EndsWith(name, extension))
            return true;
    }
    return false;
}

/// The path of an existing lesson file, as LessonFilePath finds it; "" when there is none.
std::string ExistingLessonFile(const std::string& folder, const std::string& title,
                               const std::string& extension)
{
    const std::string path = LessonFilePath(folder, title, extension);
    std::error_code error;
    return fs::exists(path, error) ? path : std::string();
}

bool LessCaseInsensitive(const std::string& a, const std::string& b)
{
    // Taken as unsigned char because std::tolower is undefined for the negative values a plain
    // char can hold.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](unsigned char x, unsigned char y)
                                        { return std::tolower(x) < std::tolower(y); });
}
} // namespace

LessonFolderListing ListLessonFolder(const std::string& path)
{
    LessonFolderListing listing;
    std::error_code error;
    listing.exists = fs::exists(path, error);
    if (!listing.exists || !fs::is_directory(path, error))
        return listing;

    std::vector<std::string> names;
    // The texts, and the titles with a recording or a script, in lower case: a text is a
    // lesson when its title has a recording and no script.
    std::vector<std::string> texts;
    std::set<std::string> recorded, scripted;
    // The error_code forms do not throw: a folder that fails part way ends the loop, and what was
    // read so far is still listed.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (!IsScriptName(name))
        {
            if (it->is_directory(typeError))
                continue;
            if (EndsWith(name, ".txt"))
                texts.push_back(name);
            for (const std::string& extension : RecordingExtensions())
                if (EndsWith(name, extension))
                    recorded.insert(LessonTitleOf(name) + extension);
            continue;
        }
        // A directory named like a script counts here and keeps a text of its title from being
        // listed, but adds no lesson itself.
        listing.hasLyricEntries = true;
        scripted.insert(LessonTitleOf(name));
        if (!it->is_directory(typeError))
            names.push_back(name);
    }
    for (const std::string& text : texts)
    {
        const std::string title = LessonTitleOf(text);
        if (scripted.count(title))
            continue;
        for (const std::string& extension : RecordingExtensions())
            if (recorded.count(title + extension))
            {
                names.push_back(text);
                listing.hasLyricEntries = true;
                break;
            }
    }
    // Names equal but for case are ordered by their bytes, so the result does not depend on the
    // order the directory gives them in.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b)
              { return LessCaseInsensitive(a, b) || (!LessCaseInsensitive(b, a) && a < b); });
    // A lesson with an LRC and a subtitle script is listed once.
    std::unordered_set<std::string> listed;
    for (const std::string& name : names)
    {
        std::string title = LessonTitleOf(name);
        if (listed.insert(title).second)
            listing.titles.push_back(std::move(title));
    }
    return listing;
}

std::string LessonFilePath(const std::string& folder, const std::string& title,
                           const std::string& extension)
{
    // The exact spelling is tried first, so the folder is scanned only when that is missing. If
    // the scan finds nothing either, this same path is returned, and callers must check whether it
    // exists.
    const std::string exact = folder + "/" + title + extension;
    std::error_code error;
    if (fs::exists(exact, error))
        return exact;
    const std::string wanted = AsciiLowercase(extension);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // Equal sizes and an equal title leave just the extension to compare: "One" with ".lrc"
        // finds "One.LRC" but not "One2.lrc".
        if (name.size() == title.size() + extension.size() &&
            name.compare(0, title.size(), title) == 0 &&
            AsciiLowercase(name.substr(title.size())) == wanted)
            return folder + "/" + name;
    }
    return exact;
}

std::string LessonScriptPath(const std::string& folder, const std::string& title)
{
    for (const char* extension : kScriptExtensions)
    {
        std::string path = ExistingLessonFile(folder, title, extension);
        if (!path.empty())
            return path;
    }
    // A text's script that could not be written beside it.
    const std::string timed = TimedScriptPath(folder, title);
    std::error_code error;
    if (!timed.empty() && fs::is_regular_file(timed, error))
        return timed;
    return folder + "/" + title + ".lrc";
}

std::string LessonTextPath(const std::string& folder, const std::string& title)
{
    const std::string path = LessonFilePath(folder, title, ".txt");
    std::error_code error;
    return fs::is_regular_file(path, error) ? path : std::string();
}

std::string TimedScriptPath(const std::string& folder, const std::string& title)
{
    std::string data;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative value is passed over in favour of HOME, and without an absolute path in either
    // the result is empty, which LessonScriptPath() tests for.
    if (xdg && xdg[0] == '/')
        data = xdg;
    else if (home && home[0] == '/')
        data = std::string(home) + "/.local/share";
    else
        return "";
    // The folder's hash keeps lessons of the same title in different folders apart. It is taken
    // from the path as spelt, so a lookup has to pass the same spelling as the write.
    return data + "/vocarell/scripts/" + StableHash(folder) + "/" + title + ".lrc";
}

bool IsSubtitleScript(const std::string& path)
{
    return EndsWith(path, ".srt") || EndsWith(path, ".vtt");
}

const std::vector<std::string>& RecordingExtensions()
{
    // Also an order of preference, since LessonRecordingPath() returns the first match. Entries
    // must be in lower case for EndsWith().
    static const std::vector<std::string> extensions = {".mp3",  ".m4a",  ".aac", ".ogg",
                                                        ".opus", ".flac", ".wav"};
    return extensions;
}

std::string LessonRecordingPath(const std::string& folder, const std::string& title)
{
    for (const std::string& extension : RecordingExtensions())
    {
        std::string path = ExistingLessonFile(folder, title, extension);
        if (!path.empty())
            return path;
    }
    return folder + "/" + title + ".mp3";
}
