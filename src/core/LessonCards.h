#pragma once

#include "CCodePage.h"
#include "Card.h"
#include "SentenceRange.h"

#include <string>
#include <vector>

/// The cards of every sentence of a lesson read from its files, without the program open.
struct LessonCards
{
    /// False when the lesson's script could not be read; `error` says why.
    bool ok = false;
    std::string error;
    /// What was passed over and why, fit for the learner (a data file that could not be
    /// read: the cards have no notes or translation).
    std::vector<std::string> warnings;
    /// The lesson's script and recording.
    std::string script;
    std::string recording;
    /// One card a sentence, in the lesson's order, without clips.
    std::vector<Card> cards;
};

/// Reads the lesson `title` of `folder` into cards as the program shows the lesson when it
/// opens it: the sentences of its script (LRC, SRT or VTT), and from its ".run" file the
/// notes, the end corrections, the new words and the translation (one line a sentence,
/// whether or not the page shows it). Each card's range is the one the player plays for
/// its sentence in a recording of `duration` seconds (kDurationNotKnown: the script's
/// alone). Text in no Unicode form is read in `codePage`.
LessonCards ReadLessonCards(const std::string& folder, const std::string& title,
                            double duration = kDurationNotKnown,
                            const std::string& codePage = CCodePage::kDefaultName);
