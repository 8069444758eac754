#include "LrcReader.h"

#include "TextLines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

// The page reads the text with the script's regular expressions and numbers, so the rules
// below follow them to the character: "blank" is the script's \s, digits are ASCII digits,
// and times are doubles written in the script's number form.

namespace
{
const char* const kTitleTag = "[ti:";
const char* const kOffsetTag = "[offset:";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The length of the blank (the script's \s: spaces, line ends and the Unicode space
/// separators, the byte-order mark among them) at `at` of UTF-8 text; 0 for none.
std::size_t BlankAt(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return 1;
    static const char* const kWideBlanks[] = {"\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\xA8",
                                              "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
                                              "\xE3\x80\x80", "\xEF\xBB\xBF"};
    for (const char* blank : kWideBlanks)
    {
        const std::size_t length = std::strlen(blank);
        if (text.compare(at, length, blank) == 0)
            return length;
    }
    // U+2000 to U+200A.
    if (text.size() - at >= 3 && c == 0xE2 && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
        static_cast<unsigned char>(text[at + 2]) >= 0x80 &&
        static_cast<unsigned char>(text[at + 2]) <= 0x8A)
        return 3;
    return 0;
}

std::size_t LeadingBlanks(std::string_view text)
{
    std::size_t at = 0;
    while (const std::size_t blank = BlankAt(text, at))
        at += blank;
    return at;
}

/// `text` without the blanks at either end (the script's trim).
std::string_view Trimmed(std::string_view text)
{
    text.remove_prefix(LeadingBlanks(text));
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();)
    {
        if (const std::size_t blank = BlankAt(text, at))
        {
            at += blank;
            continue;
        }
        end = ++at;
    }
    return text.substr(0, end);
}

std::size_t DigitsAt(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end - at;
}

/// A number written as digits with at most one full stop, read as the script's parseFloat
/// reads it; 0 where that gives no number (no digits at all).
double DecimalOrZero(std::string_view text)
{
    const std::size_t stop = text.find('.');
    std::string_view whole = text.substr(0, stop);
    std::string_view fraction = stop == std::string_view::npos ? "" : text.substr(stop + 1);
    if (whole.empty() && fraction.empty())
        return 0;
    std::string number(whole.empty() ? "0" : whole);
    if (!fraction.empty())
        number.append(".").append(fraction);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large is infinite, too small is nothing, as in the script.
        const bool large = whole.find_first_not_of('0') != std::string_view::npos;
        return large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

/// A number in the script's shortest form (String(number)).
std::string NumberText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return "0";
    std::string sign;
    if (value < 0)
    {
        sign = "-";
        value = -value;
    }
    // The shortest digits that read back as the value, and where the decimal point goes.
    char scientific[64];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, value,
                                       std::chars_format::scientific);
    const std::string_view text(scientific, static_cast<std::size_t>(written.ptr - scientific));
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    std::from_chars(exponentText.data() + (exponentText[0] == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;

    if (k <= n && n <= 21)
        return sign + digits + std::string(static_cast<std::size_t>(n - k), '0');
    if (0 < n && n <= 21)
        return sign + digits.substr(0, static_cast<std::size_t>(n)) + "." +
               digits.substr(static_cast<std::size_t>(n));
    if (-6 < n && n <= 0)
        return sign + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    const std::string power = (n - 1 < 0 ? "-" : "+") + std::to_string(std::abs(n - 1));
    if (k == 1)
        return sign + digits + "e" + power;
    return sign + digits.substr(0, 1) + "." + digits.substr(1) + "e" + power;
}

/// The length of a time tag of the classic form "[" \d* ":" \d* "." \d* "]" at `at`; 0 for
/// none.
std::size_t ClassicTagAt(std::string_view line, std::size_t at)
{
    if (at >= line.size() || line[at] != '[')
        return 0;
    std::size_t i = at + 1;
    for (char separator : {':', '.', ']'})
    {
        i += DigitsAt(line, i);
        if (i >= line.size() || line[i] != separator)
            return 0;
        ++i;
    }
    return i - at;
}

/// The length of a time tag of any form at `at`; 0 for none. The classic form, or
/// "[" 1-3 digits ":" 2 digits "]" with an optional ":" 1-3 digits before the "]".
std::size_t TimeTagAt(std::string_view line, std::size_t at)
{
    if (const std::size_t classic = ClassicTagAt(line, at))
        return classic;
    if (at >= line.size() || line[at] != '[')
        return 0;
    std::size_t i = at + 1;
    const std::size_t minutes = DigitsAt(line, i);
    if (minutes < 1 || minutes > 3 || i + minutes >= line.size() || line[i + minutes] != ':')
        return 0;
    i += minutes + 1;
    if (DigitsAt(line, i) != 2)
        return 0;
    i += 2;
    if (i < line.size() && line[i] == ':')
    {
        const std::size_t fraction = DigitsAt(line, i + 1);
        if (fraction < 1 || fraction > 3)
            return 0;
        i += 1 + fraction;
    }
    if (i >= line.size() || line[i] != ']')
        return 0;
    return i + 1 - at;
}

/// The time of a tag's inner part ("mm:ss.xx", "mm:ss" or "mm:ss:xx"), in seconds.
double TagSeconds(std::string_view inner)
{
    const std::size_t colon = inner.find(':');
    const std::string_view minutes = inner.substr(0, colon);
    std::string seconds(inner.substr(colon + 1));
    // "mm:ss:xx" is "mm:ss.xx".
    const std::size_t second = seconds.find(':');
    if (second != std::string::npos)
        seconds[second] = '.';
    return DecimalOrZero(minutes) * 60 + DecimalOrZero(seconds);
}

/// The length of a word-timing mark "<" 1-3 digits ":" 1-2 digits, optionally "." or ":"
/// and 1-3 digits, ">" at `at`; 0 for none.
std::size_t WordMarkAt(std::string_view text, std::size_t at)
{
    if (at >= text.size() || text[at] != '<')
        return 0;
    std::size_t i = at + 1;
    const std::size_t minutes = DigitsAt(text, i);
    if (minutes < 1 || minutes > 3 || i + minutes >= text.size() || text[i + minutes] != ':')
        return 0;
    i += minutes + 1;
    const std::size_t seconds = DigitsAt(text, i);
    if (seconds < 1 || seconds > 2)
        return 0;
    i += seconds;
    if (i < text.size() && (text[i] == '.' || text[i] == ':'))
    {
        const std::size_t fraction = DigitsAt(text, i + 1);
        if (fraction < 1 || fraction > 3)
            return 0;
        i += 1 + fraction;
    }
    if (i >= text.size() || text[i] != '>')
        return 0;
    return i + 1 - at;
}

bool IsTab(char c)
{
    return c == ' ' || c == '\t';
}

/// The text without its word-timing marks; a mark between two blanks leaves one of them.
std::string WithoutWordMarks(std::string_view text)
{
    if (text.find('<') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
    {
        const bool blankBefore = IsTab(text[at]) && WordMarkAt(text, at + 1) > 0;
        const std::size_t markAt = blankBefore ? at + 1 : at;
        const std::size_t mark = WordMarkAt(text, markAt);
        if (mark == 0)
        {
            out += text[at++];
            continue;
        }
        std::size_t end = markAt + mark;
        const bool blankAfter = end < text.size() && IsTab(text[end]);
        if (blankBefore)
            out += text[at];
        else if (blankAfter)
            out += text[end];
        if (blankAfter)
            ++end;
        at = end;
    }
    return out;
}

struct TimedLine
{
    std::vector<double> times;
    std::string text;
};

/// The times and the text of one line; no times for a line without a time tag.
TimedLine ReadTimedLine(std::string_view line)
{
    TimedLine timed;
    std::size_t at = LeadingBlanks(line);
    if (TimeTagAt(line, at) == 0)
    {
        at = std::string_view::npos;
        for (std::size_t open = line.find('['); open != std::string_view::npos;
             open = line.find('[', open + 1))
        {
            if (ClassicTagAt(line, open) > 0)
            {
                at = open;
                break;
            }
        }
        if (at == std::string_view::npos)
            return timed;
    }
    while (const std::size_t tag = TimeTagAt(line, at))
    {
        timed.times.push_back(TagSeconds(line.substr(at + 1, tag - 2)));
        at += tag;
    }
    timed.text = WithoutWordMarks(line.substr(at));
    return timed;
}

/// The offset tag's milliseconds in a line, read as the script's parseInt reads them.
bool OffsetIn(std::string_view line, double& offset)
{
    const std::size_t tagLength = std::strlen(kOffsetTag);
    for (std::size_t open = line.find(kOffsetTag); open != std::string_view::npos;
         open = line.find(kOffsetTag, open + 1))
    {
        std::size_t i = open + tagLength;
        i += LeadingBlanks(line.substr(i));
        const bool negative = i < line.size() && line[i] == '-';
        if (i < line.size() && (line[i] == '+' || line[i] == '-'))
            ++i;
        const std::size_t digits = DigitsAt(line, i);
        if (digits == 0)
            continue;
        const std::string_view number = line.substr(i, digits);
        i += digits;
        i += LeadingBlanks(line.substr(i));
        if (i >= line.size() || line[i] != ']')
            continue;
        const double value = DecimalOrZero(number);
        offset = negative ? -value : value;
        return true;
    }
    return false;
}

/// The text of the title tag in a line ("[ti:" up to "]" or the line's end, trimmed).
bool TitleIn(std::string_view line, std::string& title)
{
    const std::size_t open = line.find(kTitleTag);
    if (open == std::string_view::npos)
        return false;
    std::string_view rest = line.substr(open + std::strlen(kTitleTag));
    rest = rest.substr(0, rest.find(']'));
    title = std::string(Trimmed(rest));
    return true;
}

/// `seconds` made earlier by `offset` milliseconds, rounded to the millisecond, never
/// before 0.
double Shifted(double seconds, double offset)
{
    // Rounded half up, as the script's Math.round.
    const double scaled = seconds * 1000;
    double rounded = std::ceil(scaled);
    if (rounded - 0.5 > scaled)
        rounded -= 1;
    const double ms = rounded - offset;
    return (std::isnan(ms) ? ms : std::max(0.0, ms)) / 1000;
}

struct TimedText
{
    double seconds;
    std::string text;
};

bool IsBlank(const std::string& text)
{
    return Trimmed(text).empty();
}
} // namespace

std::string LrcReader::Sentence::Text() const
{
    std::string text;
    for (const std::string& line : lines)
    {
        if (&line != &lines.front())
            text += '\n';
        text += line;
    }
    return text;
}

LrcReader::LrcReader(const std::string& lrcText)
{
    std::vector<TimedText> timed;
    double offset = 0;
    for (const std::string_view line : TextLines(lrcText))
    {
        TitleIn(line, m_title);
        OffsetIn(line, offset);
        TimedLine timedLine = ReadTimedLine(line);
        for (std::size_t k = 0; k < timedLine.times.size(); ++k)
        {
            const bool last = k + 1 == timedLine.times.size();
            timed.push_back(
                {timedLine.times[k], last ? std::move(timedLine.text) : timedLine.text});
        }
    }
    if (offset != 0)
        for (TimedText& entry : timed)
            entry.seconds = Shifted(entry.seconds, offset);

    // In time order; lines at the same time keep the file's order. (A time that is no
    // number at all, from an offset and a time both beyond any double, goes last.)
    const auto earlier = [](const TimedText& a, const TimedText& b)
    {
        if (std::isnan(a.seconds) || std::isnan(b.seconds))
            return !std::isnan(a.seconds) && std::isnan(b.seconds);
        return a.seconds < b.seconds;
    };
    if (!std::is_sorted(timed.begin(), timed.end(), earlier))
        std::stable_sort(timed.begin(), timed.end(), earlier);
    for (TimedText& entry : timed)
    {
        // Equal times have equal texts, and the only time that is not equal to itself
        // has one text too.
        const bool sameTime =
            !m_sentences.empty() &&
            (m_sentences.back().seconds == entry.seconds ||
             (std::isnan(m_sentences.back().seconds) && std::isnan(entry.seconds)));
        if (sameTime)
        {
            // A blank line adds nothing; a text takes the place of a blank first line.
            std::vector<std::string>& lines = m_sentences.back().lines;
            if (IsBlank(entry.text))
                continue;
            if (lines.size() == 1 && IsBlank(lines[0]))
                lines[0] = std::move(entry.text);
            else
                lines.push_back(std::move(entry.text));
            continue;
        }
        Sentence& sentence = m_sentences.emplace_back();
        sentence.seconds = entry.seconds;
        sentence.time = NumberText(entry.seconds);
        sentence.lines.push_back(std::move(entry.text));
    }
}

std::string ScriptNumberText(double value)
{
    return NumberText(value);
}
