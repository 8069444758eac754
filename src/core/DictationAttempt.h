#pragma once

#include <string>

/// One checked dictation answer: the sentence (its start as the page writes it, and its
/// number in the lesson, from 1) and the share of its words the learner got right (0 to 1).
struct DictationAttempt
{
    std::string startText;
    int number = 0;
    double score = 0;
};
