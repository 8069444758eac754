#pragma once

#include "CLessonSentences.h"
#include "Card.h"

#include <optional>
#include <string>
#include <vector>

/// The open lesson a card is made from.
struct CardLesson
{
    /// The lesson's name and its folder's, for the card's source.
    std::string lesson;
    std::string folder;
    /// The recording's path, and its duration in seconds (kDurationNotKnown when unknown).
    std::string recording;
    double duration = kDurationNotKnown;
    /// The lesson's new words, one a line, as the notes pane keeps them.
    std::string newWords;
    /// The lesson's numbered translation as the learner keeps it now, when it may be newer
    /// than the sentences' own lines; the sentences' lines when not given.
    std::optional<std::string> translation;
};

/// The entries of the list `newWords` (one a line) that occur in `text` as whole words,
/// matched as the page colours new words (case ignored); in the list's order, each once.
std::vector<std::string> NewWordsIn(const std::string& newWords, const std::string& text);

/// The card of `sentence`, one of `sentences`: its text, translation line, note, new words,
/// source and the range the player plays for it. Its clip is not made here (`audio` stays
/// ""), nor its `added` time set. False when the sentence table does not hold it.
bool CardOfSentence(const CLessonSentences& sentences, const CLessonSentences::Sentence& sentence,
                    const CardLesson& lesson, Card& card);

/// The card name for the sentence keyed `time` of the lesson whose recording is `recording`.
std::string CardId(const std::string& recording, const std::string& time);
