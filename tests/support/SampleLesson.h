#pragma once

#include "CSentenceTable.h"

#include <string>
#include <vector>

/// The bundled sample lesson as the build puts it beside the program ("示例" in the build
/// folder, the parent of the test's or benchmark's own folder).
struct SampleLesson
{
    std::string mp3Path;
    std::string lrcPath;
    /// The start times of its timed lines, in seconds, in order.
    std::vector<double> starts;
    /// Each sentence's start text, as the page writes it.
    std::vector<std::string> startTexts;
};

/// Reads the sample lesson's timed lines; `starts` is empty when the lesson is missing.
SampleLesson ReadSampleLesson();

/// Fills the table with the lesson's sentences as the page does when it renders them; the
/// last sentence runs to the end of the recording.
void FillSentenceTable(const SampleLesson& lesson, CSentenceTable& sentences);
