/*
 * Gathers what the learner did with each sentence, keyed by the sentence's start text, and the
 * seconds practised on each day, and turns both into JSON and back. The Record functions reach
 * their entry through Sentence(), which creates it at need and moves its last practice time on.
 * ToText writes the whole record; FromText checks a text piece by piece and hands over a record
 * only when all of it holds.
 */
#include "CPracticeRecord.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>

using nlohmann::json;

double SentencePractice::BestScore() const
{
    // Below any score from 0 to 1, so -1 tells "no attempt yet" from a worst attempt of 0.
    double best = -1;
    for (const DictationScore& attempt : dictation)
        best = std::max(best, attempt.score);
    return best;
}

SentencePractice& CPracticeRecord::Sentence(const std::string& startText, std::int64_t time)
{
    SentencePractice& sentence = m_sentences[startText];
    // Times may come out of order; an earlier one never moves the last practice back.
    sentence.lastPractised = std::max(sentence.lastPractised, time);
    return sentence;
}

void CPracticeRecord::RecordHeard(const std::string& startText, std::int64_t time)
{
    ++Sentence(startText, time).heard;
}

void CPracticeRecord::RecordDictation(const std::string& startText, double score, std::int64_t time)
{
    // A score of 1.2 is kept as 1 and one of -0.5 as 0. NaN would pass through clamp unchanged and
    // be written to JSON as null, which ReadDocument refuses, so anything not finite becomes 0.
    const double kept = std::isfinite(score) ? std::clamp(score, 0.0, 1.0) : 0.0;
    Sentence(startText, time).dictation.push_back({time, kept});
}

void CPracticeRecord::ClearTakes()
{
    // Counts and file names of takes go; times heard, dictation attempts and the last practice
    // time stay.
    for (auto& [startText, practice] : m_sentences)
    {
        practice.takes = 0;
        practice.takeFiles.clear();
    }
}

// Returns whether the record changed, so that the same names given again count as no change. The
// last practice time is left alone.
bool CPracticeRecord::SetTakeFiles(const std::string& startText, std::vector<std::string> names)
{
    const auto found = m_sentences.find(startText);
    if (found == m_sentences.end())
    {
        // No entry is made just to hold an empty list.
        if (names.empty())
            return false;
        m_sentences[startText].takeFiles = std::move(names);
        return true;
    }
    if (found->second.takeFiles == names)
        return false;
    found->second.takeFiles = std::move(names);
    return true;
}

void CPracticeRecord::RecordTake(const std::string& startText, std::int64_t time)
{
    ++Sentence(startText, time).takes;
}

void CPracticeRecord::AddPracticeSeconds(const std::string& day, double seconds)
{
    // NaN fails the first comparison and infinity the second test, so a day's sum cannot be spoilt
    // by either, and it never shrinks.
    if (seconds > 0 && std::isfinite(seconds))
        m_days[day] += seconds;
}

void CPracticeRecord::Put(const std::string& startText, SentencePractice practice)
{
    m_sentences[startText] = std::move(practice);
}

// Unlike Sentence(), asking here creates no entry; an unknown start text gives null.
const SentencePractice* CPracticeRecord::Find(const std::string& startText) const
{
    const auto found = m_sentences.find(startText);
    return found == m_sentences.end() ? nullptr : &found->second;
}

std::string CPracticeRecord::ToText() const
{
    json sentences = json::object();
    for (const auto& [startText, practice] : m_sentences)
    {
        json attempts = json::array();
        // Each attempt is a pair [time, score], the form ReadDocument expects back.
        for (const DictationScore& attempt : practice.dictation)
            attempts.push_back(json::array({attempt.time, attempt.score}));
        sentences[startText] = {{"heard", practice.heard},
                                {"takes", practice.takes},
                                {"last", practice.lastPractised},
                                {"dictation", std::move(attempts)}};
        // Written only when there are any, so records of lessons without takes read as
        // they always did.
        if (!practice.takeFiles.empty())
            sentences[startText]["takeFiles"] = practice.takeFiles;
    }
    json days = json::object();
    // Rounded to tenths: 12.34 becomes 123.4, then 123, and is written as 12.3. Only the text is
    // rounded, not the sum in memory.
    for (const auto& [day, seconds] : m_days)
        days[day] = std::round(seconds * 10) / 10;
    const json document = {{"format", kFormatName},
                           {"version", kFormatVersion},
                           {"days", std::move(days)},
                           {"sentences", std::move(sentences)}};
    // Malformed UTF-8 in a start text cannot stop a store; it is written as U+FFFD.
    return document.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

namespace
{
// The upper bound lets a count pass into a 32-bit int without overflow when ReadDocument takes it.
bool IsCount(const json& value)
{
    return value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
           value.get<std::int64_t>() <= 1000000000;
}

bool IsTime(const json& value)
{
    return value.is_number_integer() && value.get<std::int64_t>() >= 0;
}

// Checks the shape alone, four digits, two and two with hyphens between, as LocalDay writes it;
// the calendar is not consulted.
bool IsDay(const std::string& day)
{
    if (day.size() != 10 || day[4] != '-' || day[7] != '-')
        return false;
    for (std::size_t k : {0, 1, 2, 3, 5, 6, 8, 9})
        if (day[k] < '0' || day[k] > '9')
            return false;
    return true;
}

/// Reads the document's record, or says what is wrong with it.
std::string ReadDocument(const json& document, CPracticeRecord& record)
{
    // value() throws on anything but an object, so the type is tested first.
    if (!document.is_object() || document.value("format", json()) != CPracticeRecord::kFormatName)
        return "不是练习记录文件";
    const json& version = document.value("version", json());
    if (!version.is_number_integer())
        return "缺少版本号";
    if (version.get<std::int64_t>() != CPracticeRecord::kFormatVersion)
        return "版本 " + version.dump() + " 不是本程序能读的版本 " +
               std::to_string(CPracticeRecord::kFormatVersion);
    // A missing part reads as an empty object, while one of the wrong type makes the file damaged.
    const json& days = document.value("days", json::object());
    const json& sentences = document.value("sentences", json::object());
    if (!days.is_object() || !sentences.is_object())
        return "内容已损坏";
    for (const auto& [day, seconds] : days.items())
    {
        if (!IsDay(day) || !seconds.is_number() || seconds.get<double>() < 0 ||
            !std::isfinite(seconds.get<double>()))
            return "内容已损坏（日期“" + day + "”）";
        // A day of 0 seconds is valid but leaves no entry, since AddPracticeSeconds adds only what
        // is above 0.
        record.AddPracticeSeconds(day, seconds.get<double>());
    }
    for (const auto& [startText, entry] : sentences.items())
    {
        const std::string where = "内容已损坏（句子“" + startText + "”）";
        if (!entry.is_object())
            return where;
        // Absent fields take these defaults, so an entry without "takeFiles", which ToText leaves
        // out when there are none, still reads.
        const json& heard = entry.value("heard", json(0));
        const json& takes = entry.value("takes", json(0));
        const json& last = entry.value("last", json(0));
        const json& attempts = entry.value("dictation", json::array());
        const json& takeFiles = entry.value("takeFiles", json::array());
        if (!IsCount(heard) || !IsCount(takes) || !IsTime(last) || !attempts.is_array() ||
            !takeFiles.is_array())
            return where;
        // Names and attempts are all checked before any is converted, because get() throws on a
        // value of the wrong type.
        for (const json& name : takeFiles)
        {
            if (!name.is_string())
                return where;
        }
        for (const json& attempt : attempts)
        {
            if (!attempt.is_array() || attempt.size() != 2 || !IsTime(attempt[0]) ||
                !attempt[1].is_number() || !(attempt[1].get<double>() >= 0) ||
                attempt[1].get<double>() > 1)
                return where;
        }
        SentencePractice practice;
        practice.heard = heard.get<int>();
        practice.takes = takes.get<int>();
        practice.lastPractised = last.get<std::int64_t>();
        for (const json& name : takeFiles)
            practice.takeFiles.push_back(name.get<std::string>());
        for (const json& attempt : attempts)
            practice.dictation.push_back(
                {attempt[0].get<std::int64_t>(), attempt[1].get<double>()});
        record.Put(startText, std::move(practice));
    }
    return "";
}
} // namespace

bool CPracticeRecord::FromText(const std::string& text, CPracticeRecord& record, std::string& error)
{
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded())
    {
        error = text.empty() ? "文件是空的" : "内容已损坏";
        return false;
    }
    // ReadDocument may fail after filling in several days and sentences; reading into a record of
    // its own leaves the caller's untouched then.
    CPracticeRecord read;
    error = ReadDocument(document, read);
    if (!error.empty())
        return false;
    record = std::move(read);
    return true;
}

std::string LocalDay(std::int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    // The day is that of the system's time zone, so it changes at local midnight, not at midnight
    // UTC.
    localtime_r(&t, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}
