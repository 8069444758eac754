#include "SubtitleScript.h"

#include "LyricText.h"
#include "ReadWholeFile.h"
#include "TextLines.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

std::string Trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool AllDigits(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

/// Reads a run of digits at `at` (at least one, at most `maxDigits`); -1 when there is none.
std::int64_t Digits(const std::string& text, std::size_t& at, std::size_t maxDigits = 12)
{
    const std::size_t begin = at;
    std::int64_t value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
           at - begin < maxDigits)
        value = value * 10 + (text[at++] - '0');
    return at == begin ? -1 : value;
}

/// "[H:]MM:SS(.|,)FFF" in milliseconds; -1 when `text` is not such a time.
std::int64_t TimeMs(const std::string& text)
{
    std::vector<std::int64_t> fields;
    std::size_t at = 0;
    for (;;)
    {
        const std::int64_t field = Digits(text, at);
        if (field < 0)
            return -1;
        fields.push_back(field);
        if (at < text.size() && text[at] == ':' && fields.size() < 3)
            ++at;
        else
            break;
    }
    if (fields.size() < 2 || at >= text.size() || (text[at] != '.' && text[at] != ','))
        return -1;
    ++at;
    const std::size_t fractionBegin = at;
    std::int64_t fraction = Digits(text, at, 3);
    if (fraction < 0 || at != text.size())
        return -1;
    for (std::size_t digits = at - fractionBegin; digits < 3; ++digits)
        fraction *= 10;
    const std::int64_t seconds = fields.back();
    const std::int64_t minutes = fields[fields.size() - 2];
    const std::int64_t hours = fields.size() == 3 ? fields[0] : 0;
    if (seconds > 59 || (fields.size() == 3 && minutes > 59))
        return -1;
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction;
}

/// The start and end of a timing line; false when either cannot be read.
bool ReadTiming(const std::string& line, std::int64_t& start, std::int64_t& end)
{
    const std::size_t arrow = line.find("-->");
    start = TimeMs(Trimmed(line.substr(0, arrow)));
    // The end time is the first word after the arrow; cue settings follow it.
    const std::string after = Trimmed(line.substr(arrow + 3));
    std::size_t endOfTime = 0;
    while (endOfTime < after.size() && !IsBlank(after[endOfTime]))
        ++endOfTime;
    end = TimeMs(after.substr(0, endOfTime));
    return start >= 0 && end >= 0;
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The length of a WebVTT timestamp tag's inner part at `at` ("mm:ss.ttt" or
/// "hh:mm:ss.ttt"), 0 when there is none.
std::size_t TimestampAt(const std::string& line, std::size_t at)
{
    std::size_t i = at;
    int fields = 0;
    for (;;)
    {
        const std::size_t digits = i;
        while (i < line.size() && IsAsciiDigit(line[i]))
            ++i;
        if (i == digits)
            return 0;
        ++fields;
        if (i < line.size() && line[i] == ':' && fields < 3)
            ++i;
        else
            break;
    }
    if (fields < 2 || i >= line.size() || line[i] != '.')
        return 0;
    const std::size_t fraction = ++i;
    while (i < line.size() && IsAsciiDigit(line[i]))
        ++i;
    return i > fraction ? i - at : 0;
}

/// The length of the markup tag at `at`, 0 when the "<" there opens none. Only the tags
/// that SRT and WebVTT define are markup: "b", "i", "u", "c", "v", "lang", "ruby", "rt"
/// and "font", opening (with WebVTT classes after "." and, for "v", "lang" and "font", an
/// annotation after a blank) or closing, and WebVTT timestamps. Any other "<" is text, so
/// "a<b and c>d" keeps every word.
std::size_t MarkupTagAt(const std::string& line, std::size_t at)
{
    static const char* const kTags[] = {"b", "i", "u", "c", "v", "lang", "ruby", "rt", "font"};
    std::size_t i = at + 1;
    if (const std::size_t stamp = TimestampAt(line, i))
        return i + stamp < line.size() && line[i + stamp] == '>' ? stamp + 2 : 0;
    const bool closing = i < line.size() && line[i] == '/';
    if (closing)
        ++i;
    const std::size_t nameStart = i;
    while (i < line.size() && std::isalpha(static_cast<unsigned char>(line[i])))
        ++i;
    std::string name = line.substr(nameStart, i - nameStart);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::find(std::begin(kTags), std::end(kTags), name) == std::end(kTags))
        return 0;
    const bool annotated = name == "v" || name == "lang" || name == "font";
    if (i < line.size() && (line[i] == '.' || (annotated && !closing && line[i] == ' ')))
    {
        const std::size_t close = line.find_first_of("<>", i);
        if (close == std::string::npos || line[close] != '>')
            return 0;
        i = close;
    }
    return i < line.size() && line[i] == '>' ? i + 1 - at : 0;
}

/// Takes out the markup tags of SRT and WebVTT and SRT's "{\...}" overrides; everything
/// else stays as written.
std::string WithoutMarkup(const std::string& line)
{
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (c == '<')
        {
            if (const std::size_t tag = MarkupTagAt(line, i))
            {
                i += tag - 1;
                continue;
            }
        }
        if (c == '{' && i + 1 < line.size() && line[i + 1] == '\\')
        {
            const std::size_t close = line.find('}', i + 2);
            if (close != std::string::npos)
            {
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string WithCharacterReferences(const std::string& text)
{
    static const std::pair<const char*, const char*> kReferences[] = {
        {"&amp;", "&"},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&nbsp;", "\xC2\xA0"},
        {"&lrm;", "\xE2\x80\x8E"},
        {"&rlm;", "\xE2\x80\x8F"},
        {"&quot;", "\""},
        {"&apos;", "'"},
    };
    std::string out;
    for (std::size_t i = 0; i < text.size();)
    {
        bool replaced = false;
        if (text[i] == '&')
        {
            for (const auto& reference : kReferences)
            {
                const std::string name = reference.first;
                if (text.compare(i, name.size(), name) == 0)
                {
                    out += reference.second;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

struct PendingCue
{
    SubtitleCue cue;
    std::vector<std::string> lines;
    bool broken = false;
};
} // namespace

SubtitleScript ParseSubtitleScript(const std::string& input)
{
    std::string text = input;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    const std::vector<std::string_view> lines = TextLines(text);
    const bool webVtt = !lines.empty() && lines[0].compare(0, 6, "WEBVTT") == 0;

    SubtitleScript script;
    std::vector<PendingCue> pending;
    bool collecting = false;
    for (const std::string_view raw : lines)
    {
        const std::string line = Trimmed(std::string(raw));
        if (line.empty())
        {
            collecting = false;
            continue;
        }
        if (line.find("-->") != std::string::npos)
        {
            // A cue number straight after the text before it (a file whose blank lines
            // were lost) belongs to this cue, not to that text.
            if (collecting && !pending.back().lines.empty() &&
                AllDigits(pending.back().lines.back()))
                pending.back().lines.pop_back();
            PendingCue cue;
            cue.broken = !ReadTiming(line, cue.cue.startMs, cue.cue.endMs) ||
                         cue.cue.endMs <= cue.cue.startMs;
            pending.push_back(std::move(cue));
            collecting = true;
            continue;
        }
        if (collecting)
            pending.back().lines.push_back(line);
    }

    for (PendingCue& cue : pending)
    {
        if (cue.broken)
        {
            ++script.brokenCues;
            continue;
        }
        std::string joined;
        for (const std::string& line : cue.lines)
        {
            std::string shown = Trimmed(WithoutMarkup(line));
            if (webVtt)
                shown = WithCharacterReferences(shown);
            if (Trimmed(shown).empty())
                continue;
            joined += (joined.empty() ? "" : " ") + shown;
        }
        if (joined.empty())
            continue;
        cue.cue.text = std::move(joined);
        script.cues.push_back(std::move(cue.cue));
    }

    std::stable_sort(script.cues.begin(), script.cues.end(),
                     [](const SubtitleCue& a, const SubtitleCue& b)
                     { return a.startMs < b.startMs; });
    // A sentence is known by its start: cues that start together are one sentence.
    std::vector<SubtitleCue> merged;
    for (SubtitleCue& cue : script.cues)
    {
        if (!merged.empty() && merged.back().startMs == cue.startMs)
        {
            merged.back().text += " " + cue.text;
            merged.back().endMs = std::max(merged.back().endMs, cue.endMs);
        }
        else
            merged.push_back(std::move(cue));
    }
    script.cues = std::move(merged);
    return script;
}

SubtitleReadResult ReadSubtitleScript(const std::string& path, const std::string& codePage)
{
    SubtitleReadResult result;
    std::string bytes;
    if (!ReadWholeFile(path, bytes, result.error))
        return result;
    result.ok = true;
    result.script = ParseSubtitleScript(DecodeLyricText(bytes, codePage));
    return result;
}

namespace
{
std::string TimeTag(std::int64_t ms)
{
    char tag[48];
    std::snprintf(tag, sizeof tag, "[%lld:%02lld.%03lld]", static_cast<long long>(ms / 60000),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return tag;
}
} // namespace

std::string ScriptLyricText(const std::vector<SubtitleCue>& cues)
{
    std::string text;
    for (const SubtitleCue& cue : cues)
        text += TimeTag(cue.startMs) + cue.text + "\n";
    if (!cues.empty())
        text += TimeTag(cues.back().endMs) + "\n";
    return text;
}
