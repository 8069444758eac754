#pragma once

#include <string>

// Looking for a text in a lesson that is not shown: the host reads the lesson's lyric text
// and matches it here, by the rules the page uses to colour the text in a rendered lesson
// (selectText in the page's study tools), so that a lesson found here shows the text
// coloured once it is opened.

/// How far into a lesson's joined text a match may end, in UTF-16 code units.
constexpr std::size_t kLessonSearchWindow = 10000;

/// The sentence text of a lyric text as one string: every line that holds a time tag
/// ("[" digits ":" digits "." digits "]", each run of digits possibly empty), from its
/// first time tag to the line's end with that tag taken out, the lines joined with nothing
/// between them. Empty when no line is timed.
std::u16string JoinedLessonText(const std::string& lyricText);

/// Whether `text` occurs in the joined text of `lyricText`, ending within the first
/// kLessonSearchWindow code units. Matching ignores case and takes the text literally;
/// with `wholeWord` no word may go on across either end of a match. An empty text is never
/// found.
bool LessonContains(const std::string& lyricText, const std::string& text, bool wholeWord);
