/*
 * Parses a typed list of speeds, writes such a list back as text, and picks the speed for a given
 * pass. Parsing first turns separators into blanks, then checks tokens from left to right and
 * stops at the first problem. The commas written between speeds are separators the parser accepts.
 */
#include "PassSpeeds.h"

#include "SpeedRate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
/// Separators as a Chinese keyboard types them too: the full-width comma and space.
const char* const kWideSeparators[] = {"\xEF\xBC\x8C", "\xE3\x80\x80"};

// Signs and exponents are refused, and a lone "." fails for want of a digit.
bool IsNumber(const std::string& token)
{
    int digits = 0;
    int points = 0;
    for (char c : token)
    {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

std::string Shown(double speed)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", speed);
    std::string shown = text;
    // The point ends the stripping, so 10.000 becomes "10." and then "10", not "1".
    while (shown.back() == '0')
        shown.pop_back();
    if (shown.back() == '.')
        shown.pop_back();
    return shown;
}
} // namespace

PassSpeedsReading ReadPassSpeeds(const std::string& text)
{
    std::string plain = text;
    for (const char* wide : kWideSeparators)
    {
        const std::string separator = wide;
        for (std::size_t at = plain.find(separator); at != std::string::npos;
             at = plain.find(separator, at + 1))
            plain.replace(at, separator.size(), " ");
    }
    std::replace(plain.begin(), plain.end(), ',', ' ');
    std::replace(plain.begin(), plain.end(), '\t', ' ');

    PassSpeedsReading reading;
    std::size_t at = 0;
    while (at < plain.size())
    {
        if (plain[at] == ' ')
        {
            ++at;
            continue;
        }
        const std::size_t end = std::min(plain.find(' ', at), plain.size());
        const std::string token = plain.substr(at, end - at);
        at = end;
        if (!IsNumber(token))
        {
            reading.problem = "“" + token + "”不是数字";
            break;
        }
        // Rounding to the three decimals Shown prints comes before the range check, so 1.2346 is
        // checked as 1.235.
        const double speed = std::round(std::strtod(token.c_str(), nullptr) * 1000) / 1000;
        if (speed < kSlowestRate || speed > kFastestRate)
        {
            reading.problem = "“" + token + "”超出 " + Shown(kSlowestRate) + " 到 " +
                              Shown(kFastestRate) + " 的范围";
            break;
        }
        // Tested before adding, so a list of exactly kMostPassSpeeds still passes.
        if (reading.speeds.size() == kMostPassSpeeds)
        {
            reading.problem = "最多 " + std::to_string(kMostPassSpeeds) + " 个速度";
            break;
        }
        reading.speeds.push_back(speed);
    }
    // Speeds read before the problem are dropped, so no partial list is returned.
    if (!reading.Ok())
        reading.speeds.clear();
    return reading;
}

std::string PassSpeedsText(const std::vector<double>& speeds)
{
    std::string text;
    for (double speed : speeds)
        text += (text.empty() ? "" : ",") + Shown(speed);
    return text;
}

std::optional<double> SpeedOfPass(const std::vector<double>& speeds, int pass)
{
    if (speeds.empty())
        return std::nullopt;
    // Passes count from 1, and lower numbers are taken as 1. Passes beyond the list keep its last
    // speed: with two speeds, pass 5 gives min(4, 1) = 1.
    const std::size_t index = static_cast<std::size_t>(std::max(pass, 1)) - 1;
    return speeds[std::min(index, speeds.size() - 1)];
}
