#pragma once

#include "CCodePage.h"

#include <string>
#include <vector>

/// A lesson's script as the program reads it: an LRC file's text, or a subtitle file's
/// cues written as lyric text (ScriptLyricText) with the cues' ends beside it.
struct LessonScript
{
    bool ok = false;
    /// Why the file could not be read, fit for a message box.
    std::string error;
    /// The lyric text: the LRC file's, or the cues' lines.
    std::string text;
    /// Whether the script is a subtitle file.
    bool subtitles = false;
    /// A subtitle file's cue ends, seconds, one per sentence in order; empty for an LRC.
    std::vector<double> ends;
    /// How many cues of a subtitle file were passed over as broken.
    int brokenCues = 0;
};

/// Reads the script at `path`: a subtitle file when its name ends in ".srt" or ".vtt" (any
/// letter case), an LRC file otherwise. Text in no Unicode form is read in `codePage`.
LessonScript ReadLessonScript(const std::string& path,
                              const std::string& codePage = CCodePage::kDefaultName);
