#pragma once

#include "CCodePage.h"

#include <cstdint>
#include <string>
#include <vector>

// Reading subtitle scripts, SRT and WebVTT, as lessons: each cue becomes one sentence.
//
// A cue is a timing line "START --> END" (anything after END, such as WebVTT cue settings
// or SRT position marks, is dropped) followed by its text lines, up to a blank line or the
// next timing line. Times are "[H:]MM:SS.FFF" with "," or "." before the fraction, any
// number of hour digits and one to three fraction digits. Cue numbers and WebVTT cue
// identifiers, the WEBVTT header and NOTE, STYLE and REGION blocks give no text.
//
// A cue's text is its lines with markup taken out ("<i>", "</b>", "<v Speaker>",
// "<c.loud>", "<00:01.500>" and SRT's "{\an8}"), each trimmed and joined with one space.
// In a WebVTT file the character references "&amp;", "&lt;", "&gt;", "&nbsp;", "&lrm;",
// "&rlm;", "&quot;" and "&apos;" stand for their characters; SRT text is taken as it is.

/// One cue, in milliseconds from the start of the recording.
struct SubtitleCue
{
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    std::string text;
};

/// The cues of a subtitle script, ordered by start.
struct SubtitleScript
{
    /// Cues with text, ordered by start (cues that start together keep the file's order);
    /// cues that start at the same millisecond are one cue, their texts joined with a space
    /// and ending at the later end.
    std::vector<SubtitleCue> cues;
    /// Cues passed over because their timing line cannot be read or ends before (or where)
    /// it starts. Cues whose text is empty are passed over without being counted.
    int brokenCues = 0;
};

/// Reads subtitle text already decoded to UTF-8 (a leading byte-order mark is ignored).
SubtitleScript ParseSubtitleScript(const std::string& text);

/// What reading a subtitle file gave.
struct SubtitleReadResult
{
    bool ok = false;
    SubtitleScript script;
    /// Why the file could not be read, fit for a message box.
    std::string error;
};

/// Reads the subtitle file at `path`, decoded as ReadLyricText decodes an LRC file (UTF-8,
/// UTF-16LE with its mark, or the legacy code page `codePage`). Fails only when the file
/// cannot be read.
SubtitleReadResult ReadSubtitleScript(const std::string& path,
                                      const std::string& codePage = CCodePage::kDefaultName);

/// The cues as lyric text, one line "[M:SS.FFF]TEXT" each (minutes may run past 99), in
/// their order, then a line "[M:SS.FFF]" with the last cue's end alone. Find reads it as it
/// reads an LRC text; the page renders it line by line with each text taken literally.
std::string ScriptLyricText(const std::vector<SubtitleCue>& cues);
