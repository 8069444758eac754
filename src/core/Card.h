#pragma once

#include "SentenceRange.h"

#include <cstdint>
#include <string>
#include <vector>

/// A sentence taken out of its lesson to be learned on its own: its text, what the learner
/// wrote about it, and a clip of exactly the stretch of the recording that the player
/// plays for it.
struct Card
{
    /// The card's name: the same sentence of the same lesson always gives the same one, so
    /// adding a sentence again renews its card rather than making a second. Its clip is
    /// named after it.
    std::string id;
    /// The sentence as the page shows it, its lines one under the other.
    std::string sentence;
    /// Its line of the whole-lesson translation; "" for none.
    std::string translation;
    /// The learner's note on it; "" for none.
    std::string note;
    /// The lesson's new words that occur in the sentence, in the order of the lesson's list.
    std::vector<std::string> words;
    /// The lesson's name (its recording's file name without extension) and its folder's.
    std::string lesson;
    std::string folder;
    /// The recording the clip was cut from, and the stretch cut.
    std::string recording;
    SentenceRange range;
    /// The clip's file name in the deck's media folder ("" when the card has no sound).
    std::string audio;
    /// When the card was made, seconds since 1970.
    std::int64_t added = 0;

    /// "lesson · folder", as a card shows where it came from.
    std::string Source() const;
};
