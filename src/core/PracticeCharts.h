#pragma once

#include "CPracticeRecord.h"

#include <cstdint>
#include <string>
#include <vector>

/// One lesson's practice, named as the charts show it.
struct LessonPractice
{
    std::string name;
    CPracticeRecord record;
};

/// How many days the chart of minutes per day shows, today the last of them.
constexpr int kPracticeChartDays = 30;

/// The data of the practice charts, as a JSON document for the chart page:
///   "days":    the last kPracticeChartDays days to `now`'s day: [{"day", "minutes"}]
///   "lessons": each lesson with a sentence practised: [{"name", "sentences"}]
///   "scores":  each day with a dictation answer, oldest first: [{"day", "average",
///              "best", "count"}], the scores in percent.
std::string PracticeChartData(const std::vector<LessonPractice>& lessons, std::int64_t now);
