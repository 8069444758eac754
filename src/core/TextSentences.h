#pragma once

#include <string>
#include <vector>

/// The sentences of a plain text, in order, as a lesson made from the text lists them.
///
/// A line break ends a sentence, and empty lines are passed over. Within a line a sentence
/// ends after ".", "?", "!" or "…" (a run of them counts as one) followed by a space, and
/// after "。", "？" or "！" at once; closing quotes and brackets after the mark stay with
/// the sentence. A full stop does not end a sentence after a known abbreviation ("Mr.",
/// "e.g.") or a single letter (an initial), inside a number ("3.5"), or when the text goes
/// on in lower case. Runs of spaces and tabs inside a sentence become one space.
std::vector<std::string> SplitIntoSentences(const std::string& text);
