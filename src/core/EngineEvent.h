#pragma once

#include <string>

/// Something the click-to-read engine did with a sentence, told to those who follow it.
struct EngineEvent
{
    enum class Kind
    {
        /// The sentence became the current one (a click, a key, moving on, a lesson opening).
        SentenceStarted,
        /// A pass of the sentence began to sound: from its start, or resumed after a pass
        /// ended. A pass begun again from the start is told again with the same number.
        PassStarted,
        /// A pass sounded to the sentence's end. A pass cut off by leaving the sentence, or
        /// by the recording going away, does not end: the sentence is left, or halts.
        PassEnded,
        /// The pause after a pass began: before the next pass, or before moving on.
        PauseStarted,
        /// The sentence stopped being the current one, with whatever was under way.
        SentenceLeft,
    };

    Kind kind = Kind::SentenceStarted;
    /// The sentence's start text, its key in the sentence table.
    std::string startText;
    /// The sentence's place in the lesson, from 1.
    int number = 0;
    /// PassStarted, PassEnded: which pass, from 1.
    int pass = 0;
    /// PauseStarted: how long the pause lasts, milliseconds.
    int pauseMs = 0;
    /// PassStarted: the speed the pass starts at; PassEnded: the speed it ended at (1 is
    /// the recording's own). 0 for the other kinds.
    double rate = 0;
    /// SentenceStarted: the engine went on to the sentence by itself, after the last pass
    /// of the one before; false when the learner (or the program for them) chose it.
    bool movedOnItsOwn = false;
};
