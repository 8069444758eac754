/*
 * Records what a lesson's first play needs, together with the size and modification value of each
 * file behind it, and carries this as lines of text. Take gathers the paths and their identities,
 * ToText writes them and FromText reads them back. FromText checks only the form of the text, so
 * StillHolds has to confirm the result against the disk before it is relied on. Writer and reader
 * share one table of path keys, which keeps their lines in step.
 */
#include "CStartSnapshot.h"

#include "CUserSettings.h"
#include "LessonFolder.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <sstream>

namespace
{
/// The first line; a snapshot of another layout is no snapshot.
const char* const kHeader = "vocarell start 2";

// Without a precision, to_chars gives the shortest text that reads back as the same double,
// whatever the locale, so start and end survive the round trip exactly.
std::string Number(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

template <typename T>
bool ParseNumber(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The number must fill the whole text: "12x", an empty text and a value too large for T all
    // fail.
    return result.ec == std::errc() && result.ptr == end;
}

/// Splits "key rest of line" at the first space.
bool SplitLine(const std::string& line, std::string& key, std::string& rest)
{
    // Only the first space divides, so a path keeps its own: "recording /l/a b.mp3" gives
    // "recording" and "/l/a b.mp3".
    const auto space = line.find(' ');
    if (space == std::string::npos)
        return false;
    key = line.substr(0, space);
    rest = line.substr(space + 1);
    return true;
}

// Reads what follows "file ": either "missing" and a path, or size, modification value and path.
// From "5120 1700 /l/a b.mp3" come size 5120, modified 1700 and the path "/l/a b.mp3". The path
// stands last because it may hold spaces.
bool ParseFile(const std::string& rest, CStartSnapshot::File& file)
{
    std::string first;
    std::string after;
    if (!SplitLine(rest, first, after))
        return false;
    if (first == "missing")
    {
        // The identity stays unset, which is how a missing file is told from a present one.
        file.path = after;
        return !file.path.empty();
    }
    std::string second;
    std::string path;
    if (!SplitLine(after, second, path) || path.empty())
        return false;
    RecordingIdentity identity;
    identity.path = path;
    if (!ParseNumber(first, identity.size) || !ParseNumber(second, identity.modified))
        return false;
    file.path = path;
    file.identity = identity;
    return true;
}

/// The lines that name the lesson and its files, in the order they are written.
const char* const kPathKeys[] = {"folder", "title", "recording", "script", "data"};

/// The field of a path line; null for any other key.
template <typename Snapshot> auto* PathField(Snapshot& snapshot, const std::string& key)
{
    // The order must match kPathKeys, since the index of the key picks the field. The decltype
    // makes the pointers const for a const snapshot, so ToText and FromText can share this.
    decltype(&snapshot.folder) const fields[] = {
        &snapshot.folder, &snapshot.title, &snapshot.recording, &snapshot.script, &snapshot.data};
    for (std::size_t i = 0; i < std::size(kPathKeys); ++i)
    {
        if (key == kPathKeys[i])
            return fields[i];
    }
    return static_cast<decltype(&snapshot.folder)>(nullptr);
}
} // namespace

bool CStartSnapshot::File::operator==(const File& other) const
{
    // The path is the file's own; the identity's is the same one made absolute.
    if (path != other.path || identity.has_value() != other.identity.has_value())
        return false;
    // Two missing files with the same path are equal, so a file that is still absent counts as
    // unchanged.
    return !identity || (identity->size == other.identity->size &&
                         identity->modified == other.identity->modified);
}

CStartSnapshot CStartSnapshot::Take(const std::string& folder, const std::string& title,
                                    double start, double end, const CUserSettings& settings,
                                    const std::string& configPath)
{
    CStartSnapshot snapshot;
    snapshot.folder = folder;
    snapshot.title = title;
    snapshot.recording = LessonRecordingPath(folder, title);
    snapshot.script = LessonScriptPath(folder, title);
    snapshot.data = LessonFilePath(folder, title, ".run");
    snapshot.start = start;
    snapshot.end = end;
    // The next start plays at the volume the configuration keeps, not at one beyond it.
    snapshot.volume = settings.AsStored().volume;
    // Files that do not exist are listed too, without an identity; one that appears later then
    // makes the comparison in StillHolds fail.
    snapshot.files = FilesNow({snapshot.recording, snapshot.script, snapshot.data, configPath});
    return snapshot;
}

std::vector<CStartSnapshot::File> CStartSnapshot::FilesNow(const std::vector<std::string>& paths)
{
    std::vector<File> files;
    for (const std::string& path : paths)
        files.push_back(File{path, RecordingIdentity::Of(path)});
    return files;
}

bool CStartSnapshot::StillHolds() const
{
    // Opening looks for the lesson's files anew each time: an "a.mp3" put beside "a.m4a",
    // or an "a.lrc" beside "a.srt", is what it would open now.
    if (LessonRecordingPath(folder, title) != recording ||
        LessonScriptPath(folder, title) != script || LessonFilePath(folder, title, ".run") != data)
        return false;
    // The recording itself is one of the files vouched for, and was there.
    std::vector<std::string> paths;
    bool recordingKnown = false;
    for (const File& file : files)
    {
        paths.push_back(file.path);
        recordingKnown = recordingKnown || (file.path == recording && file.identity);
    }
    // The fresh list is built in the order of the stored one, so comparing the vectors pairs each
    // file with itself.
    return recordingKnown && FilesNow(paths) == files;
}

std::string CStartSnapshot::ToText() const
{
    auto fitsOneLine = [](const std::string& path)
    { return !path.empty() && path.find_first_of("\r\n") == std::string::npos; };
    // FromText refuses infinite and NaN times as well, so such a snapshot is not written at all.
    if (!std::isfinite(start) || !std::isfinite(end))
        return "";
    std::string text = std::string(kHeader) + "\n";
    for (const char* key : kPathKeys)
    {
        const std::string& path = *PathField(*this, key);
        // A line break inside a path would split its line and make the text unreadable, so the
        // whole snapshot is given up.
        if (!fitsOneLine(path))
            return "";
        text += std::string(key) + " " + path + "\n";
    }
    text += "start " + Number(start) + "\n";
    text += "end " + Number(end) + "\n";
    text += "volume " + std::to_string(volume) + "\n";
    for (const File& file : files)
    {
        if (!fitsOneLine(file.path))
            return "";
        if (file.identity)
            text += "file " + std::to_string(file.identity->size) + " " +
                    std::to_string(file.identity->modified) + " " + file.path + "\n";
        else
            text += "file missing " + file.path + "\n";
    }
    return text;
}

std::optional<CStartSnapshot> CStartSnapshot::FromText(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader)
        return std::nullopt;
    CStartSnapshot snapshot;
    // These fields have defaults, so flags are needed to tell a line that was absent from one that
    // gave the default value.
    bool hasStart = false, hasEnd = false, hasVolume = false;
    while (std::getline(lines, line))
    {
        std::string key;
        std::string rest;
        // A line without a space, even a blank one, makes the whole text invalid.
        if (!SplitLine(line, key, rest))
            return std::nullopt;
        bool ok = false;
        if (std::string* path = PathField(snapshot, key))
        {
            *path = rest;
            ok = !rest.empty();
        }
        else if (key == "start")
            ok = hasStart = ParseNumber(rest, snapshot.start) && std::isfinite(snapshot.start);
        else if (key == "end")
            ok = hasEnd = ParseNumber(rest, snapshot.end) && std::isfinite(snapshot.end);
        else if (key == "volume")
            ok = hasVolume = ParseNumber(rest, snapshot.volume);
        else if (key == "file")
        {
            File file;
            ok = ParseFile(rest, file);
            snapshot.files.push_back(file);
        }
        // An unknown key also ends here, because no branch has set ok.
        if (!ok)
            return std::nullopt;
    }
    for (const char* key : kPathKeys)
    {
        // A path still empty means its line never came, as empty values were refused above.
        if (PathField(snapshot, key)->empty())
            return std::nullopt;
    }
    if (!hasStart || !hasEnd || !hasVolume || snapshot.files.empty())
        return std::nullopt;
    return snapshot;
}

std::string CStartSnapshot::DefaultPath()
{
    const std::string folder = CPauseCache::DefaultFolder();
    // Without this test an empty folder would give "/start", a file in the root folder.
    return folder.empty() ? "" : folder + "/start";
}
