#include "CTakeStore.h"

#include "StableHash.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
const char* const kTakesSuffix = ".takes";
const char* const kTakeExtension = ".opus";
/// The file name keeps at most this many bytes of the start text, so that a long sentence
/// stays well inside the 255 bytes a file name may have.
constexpr std::size_t kTextBytes = 80;
/// "20241216-111700-123": when the take was recorded, UTC to the millisecond.
constexpr std::size_t kStampLength = 19;

/// The start text as a part of a file name: no "/", no control characters, no leading dot,
/// cut at a whole UTF-8 character.
std::string SafeText(const std::string& text)
{
    std::string safe;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        safe += (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\') ? '_' : c;
    }
    if (safe.size() > kTextBytes)
    {
        std::size_t cut = kTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80)
            --cut;
        safe.resize(cut);
    }
    if (!safe.empty() && safe[0] == '.')
        safe[0] = '_';
    return safe;
}

/// What every take of a sentence's file name starts with: the safe text, then a hash of
/// the whole text, which tells apart sentences that the safe text alone would not.
std::string SentencePrefix(const std::string& startText)
{
    return SafeText(startText) + " " + StableHash(startText).substr(0, 8) + " ";
}

std::string Stamp(std::chrono::system_clock::time_point when)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(ms.count() / 1000);
    std::tm utc = {};
    ::gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms.count() % 1000));
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// The stamp in a take's file name; "" when the name is no take's.
std::string StampOf(const std::string& name)
{
    const std::size_t extension = std::strlen(kTakeExtension);
    if (!EndsWith(name, kTakeExtension) || name.size() < kStampLength + extension + 1)
        return {};
    const std::size_t at = name.size() - extension - kStampLength;
    if (name[at - 1] != ' ')
        return {};
    const std::string stamp = name.substr(at, kStampLength);
    for (std::size_t i = 0; i < stamp.size(); ++i)
    {
        const bool dash = i == 8 || i == 15;
        if (dash ? stamp[i] != '-' : (stamp[i] < '0' || stamp[i] > '9'))
            return {};
    }
    return stamp;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool IsFolder(const std::string& path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

struct KeptTake
{
    std::string stamp;
    std::string path;
    std::uint64_t bytes = 0;
};
} // namespace

std::string CTakeStore::FolderOf(const std::string& recordingPath)
{
    const std::size_t slash = recordingPath.rfind('/');
    const std::size_t dot = recordingPath.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? recordingPath.substr(0, dot) : recordingPath) + kTakesSuffix;
}

std::string CTakeStore::Keep(const std::string& recordingPath, const std::string& startText,
                             const std::vector<float>& samples, int sampleRate,
                             IAudioEncoder& encoder, std::string& error)
{
    const std::string folder = FolderOf(recordingPath);
    bool made = false;
    if (!IsFolder(folder))
    {
        if (::mkdir(folder.c_str(), 0777) != 0)
        {
            error = std::string("无法保存录音（") + std::strerror(errno) + "）";
            return {};
        }
        made = true;
    }
    // Two takes within a millisecond (or a clock set back) still get names of their own.
    auto when = m_now();
    std::string path;
    for (;; when += std::chrono::milliseconds(1))
    {
        path = folder + "/" + SentencePrefix(startText) + Stamp(when) + kTakeExtension;
        if (::access(path.c_str(), F_OK) != 0)
            break;
    }
    std::string reason;
    if (!encoder.Encode(samples, sampleRate, path, reason))
    {
        error = "无法保存录音（" + reason + "）";
        if (made)
            ::rmdir(folder.c_str());
        return {};
    }
    const std::vector<std::string> takes = TakesOf(recordingPath, startText);
    for (std::size_t i = kTakesPerSentence; i < takes.size(); ++i)
        ::unlink(takes[i].c_str());
    return path;
}

std::vector<std::string> CTakeStore::TakesOf(const std::string& recordingPath,
                                             const std::string& startText)
{
    const std::string folder = FolderOf(recordingPath);
    const std::string prefix = SentencePrefix(startText);
    std::vector<std::string> names;
    for (const std::string& name : Names(folder))
    {
        if (name.size() == prefix.size() + kStampLength + std::strlen(kTakeExtension) &&
            name.compare(0, prefix.size(), prefix) == 0 && !StampOf(name).empty())
            names.push_back(name);
    }
    // The stamps, at one place in every name, sort as the times they say.
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(folder + "/" + name);
    return paths;
}

bool CTakeStore::DeleteLessonTakes(const std::string& recordingPath, std::string& error)
{
    const std::string folder = FolderOf(recordingPath);
    if (!IsFolder(folder))
        return true;
    for (const std::string& name : Names(folder))
    {
        // A take's temporary file that a killed program left goes too; anything else is the
        // learner's own and stays.
        if (StampOf(name).empty() && name.rfind(".take-", 0) != 0)
            continue;
        const std::string path = folder + "/" + name;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        {
            error = std::string("无法删除录音（") + std::strerror(errno) + "）";
            return false;
        }
    }
    // A folder that still holds something else is left with it.
    ::rmdir(folder.c_str());
    return true;
}

void CTakeStore::KeepUnder(const std::vector<std::string>& folders, std::uint64_t limitBytes)
{
    std::vector<KeptTake> takes;
    for (const std::string& folder : folders)
    {
        for (const std::string& lessonEntry : Names(folder))
        {
            const std::string takesFolder = folder + "/" + lessonEntry;
            if (!EndsWith(lessonEntry, kTakesSuffix) || !IsFolder(takesFolder))
                continue;
            for (const std::string& name : Names(takesFolder))
            {
                const std::string stamp = StampOf(name);
                struct stat status = {};
                const std::string path = takesFolder + "/" + name;
                if (stamp.empty() || ::lstat(path.c_str(), &status) != 0 ||
                    !S_ISREG(status.st_mode))
                    continue;
                takes.push_back({stamp, path, static_cast<std::uint64_t>(status.st_size)});
            }
        }
    }
    // Oldest first; the same folder named twice counts its takes once.
    std::sort(takes.begin(), takes.end(),
              [](const KeptTake& a, const KeptTake& b)
              { return a.stamp != b.stamp ? a.stamp < b.stamp : a.path < b.path; });
    takes.erase(std::unique(takes.begin(), takes.end(),
                            [](const KeptTake& a, const KeptTake& b) { return a.path == b.path; }),
                takes.end());
    std::uint64_t total = 0;
    for (const KeptTake& take : takes)
        total += take.bytes;
    for (std::size_t i = 0; i + 1 < takes.size() && total > limitBytes; ++i)
    {
        if (::unlink(takes[i].path.c_str()) == 0)
            total -= takes[i].bytes;
    }
}
