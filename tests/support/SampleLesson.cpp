/*
 * Finds the sample lesson by the running program's path, reads its start times and enters them in
 * a sentence table. ReadSampleLesson keeps each start as number and text at the same index, and
 * FillSentenceTable works from the texts alone.
 */
#include "SampleLesson.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace
{
/// A time in the page's shortest number form (5.13, 14.17, 60).
std::string TimeText(double seconds)
{
    char text[32];
    // Rounding to hundredths removes the noise of binary sums, and %g drops trailing zeros.
    std::snprintf(text, sizeof text, "%.10g", std::round(seconds * 100) / 100);
    return text;
}
} // namespace

SampleLesson ReadSampleLesson()
{
    wxFileName dir(wxStandardPaths::Get().GetExecutablePath());
    dir.RemoveLastDir();
    const std::string base =
        (dir.GetPath() + wxString::FromUTF8("/示例/Sally's First Train Ride")).utf8_string();
    SampleLesson lesson;
    lesson.mp3Path = base + ".mp3";
    lesson.lrcPath = base + ".lrc";
    std::ifstream lrc(lesson.lrcPath, std::ios::binary);
    std::string line;
    // Timed lines look like "[mm:ss.xx]text".
    while (std::getline(lrc, line))
    {
        // The digit check passes over tags such as "[ti:", and the length check a bare
        // ten-character time.
        if (line.size() > 10 && line[0] == '[' && std::isdigit(static_cast<unsigned char>(line[1])))
        {
            // "[01:05.13]" gives 60 + 5.13 = 65.13.
            const double start = std::stoi(line.substr(1, 2)) * 60 + std::stod(line.substr(4, 5));
            lesson.starts.push_back(start);
            lesson.startTexts.push_back(TimeText(start));
        }
    }
    return lesson;
}

void FillSentenceTable(const SampleLesson& lesson, CSentenceTable& sentences)
{
    sentences.ClearSentences();
    const std::size_t count = lesson.startTexts.size();
    for (std::size_t k = 0; k < count; ++k)
    {
        const std::string end = k + 1 < count ? lesson.startTexts[k + 1] : "6000";
        // The first sentence wraps round: of three, index 0 takes the start at index 2.
        const std::string& before = lesson.startTexts[k > 0 ? k - 1 : count - 1];
        sentences.CreateRun(lesson.startTexts[k], end, before, "3", std::to_string(k + 1));
    }
}
