#pragma once

#include <string>

struct LessonScript;

// Looking for a text in a lesson that is not shown: the host reads the lesson's script and
// matches it here, by the rules the page uses to colour the text in a rendered lesson
// (selectText in the page's study tools), so that a lesson found here shows the text
// coloured once it is opened.

/// How far into a lesson's joined text a match may end, in UTF-16 code units.
constexpr std::size_t kLessonSearchWindow = 10000;

/// The text of a lesson as one string: its sentences as the page renders them, in time
/// order, each as it is shown (the lines of a sentence one under the other), joined with
/// nothing between them, as CLessonSentences reads them. Empty when the lesson has no
/// sentence.
std::u16string JoinedLessonText(const LessonScript& script);

/// Whether `text` occurs in the joined text of `script`, ending within the first
/// kLessonSearchWindow code units. Matching ignores case and takes the text literally;
/// with `wholeWord` no word may go on across either end of a match. An empty text is never
/// found.
bool LessonContains(const LessonScript& script, const std::string& text, bool wholeWord);

/// Whether `search` occurs in `text` anywhere, by the same rules as LessonContains().
bool TextContains(const std::string& text, const std::string& search, bool wholeWord);
