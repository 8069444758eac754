#include "CLessonSentences.h"

#include "CRun.h"
#include "CSentenceTable.h"
#include "LessonScript.h"
#include "LrcReader.h"
#include "TextLines.h"

#include <charconv>
#include <set>
#include <string_view>

namespace
{
/// A run of ASCII digits at `at`; its end, `at` itself when there is none.
std::size_t DigitsEnd(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at;
}

/// The seconds of a subtitle line's time "m:ss.fff" (digits ":" digits "." digits, each
/// run at least one digit), as the page reckons them: minutes times 60 plus the seconds;
/// false when `time` is not of that form.
bool ScriptSeconds(std::string_view time, double& seconds)
{
    const std::size_t colon = DigitsEnd(time, 0);
    if (colon == 0 || colon >= time.size() || time[colon] != ':')
        return false;
    const std::size_t dot = DigitsEnd(time, colon + 1);
    if (dot == colon + 1 || dot >= time.size() || time[dot] != '.')
        return false;
    if (dot + 1 == time.size() || DigitsEnd(time, dot + 1) != time.size())
        return false;
    double minutes = 0;
    double rest = 0;
    std::from_chars(time.data(), time.data() + colon, minutes);
    std::from_chars(time.data() + colon + 1, time.data() + time.size(), rest);
    seconds = minutes * 60 + rest;
    return true;
}

/// The sentences of the lines the host writes for a subtitle script: each line
/// "[m:ss.fff]" and a text taken as it is; a line with the time alone, the last cue's end,
/// gives none.
std::vector<CLessonSentences::Sentence> ScriptLineSentences(std::string_view text)
{
    std::vector<CLessonSentences::Sentence> sentences;
    for (std::string_view line : TextLines(text))
    {
        const std::size_t close = line.find(']');
        double seconds = 0;
        if (line.empty() || line[0] != '[' || close == std::string_view::npos ||
            !ScriptSeconds(line.substr(1, close - 1), seconds) || close + 1 == line.size())
            continue;
        CLessonSentences::Sentence sentence;
        sentence.start = seconds;
        sentence.time = ScriptNumberText(seconds);
        sentence.text = std::string(line.substr(close + 1));
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}
} // namespace

std::vector<CLessonSentences::Sentence> CLessonSentences::ReadScript(const LessonScript& script)
{
    if (script.subtitles)
        return ScriptLineSentences(script.text);
    std::vector<Sentence> sentences;
    for (const LrcReader::Sentence& read : LrcReader(script.text).Sentences())
    {
        Sentence sentence;
        sentence.start = read.seconds;
        sentence.time = read.time;
        sentence.text = read.Text();
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

std::string CLessonSentences::ScriptEndText(const LessonScript& script)
{
    std::string end;
    if (!script.subtitles)
        return end;
    for (std::string_view line : TextLines(script.text))
    {
        double seconds = 0;
        if (line.size() > 2 && line[0] == '[' && line.back() == ']' &&
            ScriptSeconds(line.substr(1, line.size() - 2), seconds))
            end = ScriptNumberText(seconds);
    }
    return end;
}

std::vector<std::string> CLessonSentences::TranslationLines(const std::string& translation)
{
    // The numbered translation has one record per line the learner wrote, "N.text" and CR
    // LF; a record's text holds no LF, so its first CR LF ends it. The page takes a line's
    // number away when it is its place or one of the numbers the records were given.
    std::set<std::string> numbers;
    for (std::size_t at = 0; at < translation.size();)
    {
        const std::size_t digits = DigitsEnd(translation, at);
        if (digits > at && digits < translation.size() && translation[digits] == '.')
            numbers.insert(translation.substr(at, digits - at));
        const std::size_t end = translation.find("\r\n", at);
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    // Unnumbered as the page does it, keeping each line's end, then split at LF alone.
    std::string unnumbered;
    std::size_t position = 0;
    for (std::size_t start = 0;;)
    {
        ++position;
        std::size_t end = start;
        while (end < translation.size() && translation[end] != '\r' && translation[end] != '\n')
            ++end;
        std::string_view line = std::string_view(translation).substr(start, end - start);
        const std::size_t digits = DigitsEnd(line, 0);
        if (digits > 0 && digits < line.size() && line[digits] == '.')
        {
            const std::string number(line.substr(0, digits));
            if (number == std::to_string(position) || numbers.count(number) > 0)
                line.remove_prefix(digits + 1);
        }
        unnumbered += line;
        if (end == translation.size())
            break;
        const std::size_t endLength = translation.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        unnumbered += translation.substr(end, endLength);
        start = end + endLength;
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0;;)
    {
        const std::size_t end = unnumbered.find('\n', start);
        lines.push_back(unnumbered.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

void CLessonSentences::Read(const LessonScript& script)
{
    m_sentences = ReadScript(script);
}

void CLessonSentences::SetTranslation(const std::string& translation)
{
    const std::vector<std::string> lines =
        translation.empty() ? std::vector<std::string>() : TranslationLines(translation);
    for (std::size_t k = 0; k < m_sentences.size(); ++k)
        m_sentences[k].translation = k < lines.size() ? lines[k] : std::string();
}

std::string CLessonSentences::Note(const Sentence& sentence) const
{
    const CRun* run = m_notes.FindSentence(sentence.time);
    return run ? run->m_annotation : std::string();
}

std::optional<SentenceRange> CLessonSentences::Range(const Sentence& sentence,
                                                     double duration) const
{
    const CRun* run = m_notes.FindSentence(sentence.time);
    if (!run)
        return std::nullopt;
    return SentenceRangeOf(m_notes, *run, duration);
}
