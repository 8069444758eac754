/*
 * Turns either kind of script into one form, lyric text, choosing the reader by the path's
 * extension alone and passing its success flag and error on unchanged.
 */
#include "LessonScript.h"

#include "LessonFolder.h"
#include "LyricText.h"
#include "SubtitleScript.h"

LessonScript ReadLessonScript(const std::string& path, const std::string& codePage)
{
    LessonScript script;
    if (!IsSubtitleScript(path))
    {
        TextReadResult lyric = ReadLyricText(path, codePage);
        script.ok = lyric.ok;
        script.error = std::move(lyric.error);
        script.text = std::move(lyric.text);
        return script;
    }
    SubtitleReadResult subtitles = ReadSubtitleScript(path, codePage);
    script.ok = subtitles.ok;
    script.error = std::move(subtitles.error);
    script.subtitles = true;
    script.text = ScriptLyricText(subtitles.script.cues);
    // One end per cue in cue order, turned from milliseconds to seconds, so 2500 becomes 2.5.
    for (const SubtitleCue& cue : subtitles.script.cues)
        script.ends.push_back(static_cast<double>(cue.endMs) / 1000.0);
    script.brokenCues = subtitles.script.brokenCues;
    return script;
}
