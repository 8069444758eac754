#include "CStartSnapshot.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace
{
/// The first line; a snapshot of another layout is no snapshot.
const char* const kHeader = "vocarell start 1";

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
    return result.ec == std::errc() && result.ptr == end;
}

/// Splits "key rest of line" at the first space.
bool SplitLine(const std::string& line, std::string& key, std::string& rest)
{
    const auto space = line.find(' ');
    if (space == std::string::npos)
        return false;
    key = line.substr(0, space);
    rest = line.substr(space + 1);
    return true;
}

bool ParseFile(const std::string& rest, CStartSnapshot::File& file)
{
    std::string first;
    std::string after;
    if (!SplitLine(rest, first, after))
        return false;
    if (first == "missing")
    {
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
} // namespace

bool CStartSnapshot::File::operator==(const File& other) const
{
    // The path is the file's own; the identity's is the same one made absolute.
    if (path != other.path || identity.has_value() != other.identity.has_value())
        return false;
    return !identity || (identity->size == other.identity->size &&
                         identity->modified == other.identity->modified);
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
    // The recording itself is one of the files vouched for, and was there.
    std::vector<std::string> paths;
    bool recordingKnown = false;
    for (const File& file : files)
    {
        paths.push_back(file.path);
        recordingKnown = recordingKnown || (file.path == recording && file.identity);
    }
    return recordingKnown && FilesNow(paths) == files;
}

std::string CStartSnapshot::ToText() const
{
    auto fitsOneLine = [](const std::string& path)
    { return !path.empty() && path.find_first_of("\r\n") == std::string::npos; };
    if (!fitsOneLine(recording) || !std::isfinite(start) || (end && !std::isfinite(*end)))
        return "";
    std::string text = std::string(kHeader) + "\n";
    text += "recording " + recording + "\n";
    text += "start " + Number(start) + "\n";
    text += "end " + (end ? Number(*end) : std::string("none")) + "\n";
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
    bool hasRecording = false, hasStart = false, hasEnd = false, hasVolume = false;
    while (std::getline(lines, line))
    {
        std::string key;
        std::string rest;
        if (!SplitLine(line, key, rest))
            return std::nullopt;
        bool ok = true;
        if (key == "recording")
        {
            snapshot.recording = rest;
            ok = hasRecording = !rest.empty();
        }
        else if (key == "start")
            ok = hasStart = ParseNumber(rest, snapshot.start) && std::isfinite(snapshot.start);
        else if (key == "end")
        {
            double end = 0;
            if (rest != "none")
            {
                ok = ParseNumber(rest, end) && std::isfinite(end);
                snapshot.end = end;
            }
            hasEnd = ok;
        }
        else if (key == "volume")
            ok = hasVolume = ParseNumber(rest, snapshot.volume);
        else if (key == "file")
        {
            File file;
            ok = ParseFile(rest, file);
            snapshot.files.push_back(file);
        }
        else
            ok = false;
        if (!ok)
            return std::nullopt;
    }
    if (!hasRecording || !hasStart || !hasEnd || !hasVolume || snapshot.files.empty())
        return std::nullopt;
    return snapshot;
}

std::string CStartSnapshot::DefaultPath()
{
    const std::string folder = CPauseCache::DefaultFolder();
    return folder.empty() ? "" : folder + "/start";
}
