/*
 * Gathers the practice of several lessons into one JSON text for the charts. A single walk over
 * the lessons sums seconds by day, counts practised sentences by lesson and collects dictation
 * scores by day, and the rows are built from those sums. Days are matched as text, so a record's
 * day must be spelled as LocalDayBefore spells it for its seconds to be found.
 */
#include "PracticeCharts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

using nlohmann::json;

namespace
{
double Rounded(double value)
{
    return std::round(value * 10) / 10;
}

/// The local day `count` calendar days before that of `now`, as "YYYY-MM-DD".
std::string LocalDayBefore(std::int64_t now, int count)
{
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Noon of the day, so a change of clocks cannot move it to another day.
    local.tm_mday -= count;
    local.tm_hour = 12;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime work out whether summer time holds on that day, which may differ from today.
    local.tm_isdst = -1;
    // Brings a day of the month below 1 back into the right month: 3 March less 5 days is day -2,
    // which becomes 26 February (27 in a leap year).
    std::mktime(&local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

struct DayScores
{
    double sum = 0;
    double best = 0;
    int count = 0;
};
} // namespace

std::string PracticeChartData(const std::vector<LessonPractice>& lessons, std::int64_t now)
{
    std::map<std::string, double> seconds;
    std::map<std::string, DayScores> scores;
    json lessonRows = json::array();
    for (const LessonPractice& lesson : lessons)
    {
        for (const auto& [day, value] : lesson.record.SecondsPerDay())
            seconds[day] += value;
        int practised = 0;
        for (const auto& [startText, practice] : lesson.record.Sentences())
        {
            // One sign of practice is enough, and a sentence counts once however often it was
            // heard or answered.
            if (practice.heard > 0 || practice.takes > 0 || !practice.dictation.empty())
                ++practised;
            for (const DictationScore& attempt : practice.dictation)
            {
                DayScores& day = scores[LocalDay(attempt.time)];
                day.sum += attempt.score;
                day.best = std::max(day.best, attempt.score);
                ++day.count;
            }
        }
        if (practised > 0)
            lessonRows.push_back({{"name", lesson.name}, {"sentences", practised}});
    }

    json days = json::array();
    std::vector<std::string> lastDays;
    for (int k = kPracticeChartDays - 1; k >= 0; --k)
        lastDays.push_back(LocalDayBefore(now, k));
    for (const std::string& day : lastDays)
    {
        // A lookup that adds nothing: a day without practice still gets its row, with 0 minutes,
        // while 90 seconds give 1.5.
        const auto found = seconds.find(day);
        days.push_back(
            {{"day", day}, {"minutes", Rounded(found == seconds.end() ? 0 : found->second / 60)}});
    }

    json scoreRows = json::array();
    // An entry exists only where an attempt was added, so the count is at least 1 when it divides.
    for (const auto& [day, value] : scores)
        scoreRows.push_back({{"day", day},
                             {"average", Rounded(value.sum / value.count * 100)},
                             {"best", Rounded(value.best * 100)},
                             {"count", value.count}});
    // Bytes in a lesson's name that are not UTF-8 are replaced; the default handler would throw.
    return json{{"days", std::move(days)},
                {"lessons", std::move(lessonRows)},
                {"scores", std::move(scoreRows)}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}
