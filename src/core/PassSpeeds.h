#pragma once

#include <optional>
#include <string>
#include <vector>

/// The speeds of a sentence's passes as the learner lists them: pass k plays at the k-th
/// speed, every pass beyond the list at its last; an empty list leaves every pass to the
/// speed slider.
struct PassSpeedsReading
{
    std::vector<double> speeds;
    /// What is wrong with the text, in the learner's words; "" when it reads.
    std::string problem;

    bool Ok() const { return problem.empty(); }
};

/// The longest list: a sentence has at most this many passes.
constexpr std::size_t kMostPassSpeeds = 99;

/// Reads a list such as "0.75, 1, 1.25": decimal numbers apart by commas (also full-width
/// ones), spaces (also full-width ones) or both, each within the rates the speed slider
/// reaches and kept to a thousandth. A blank text is the empty list. Anything else gives
/// no speeds and says what is wrong.
PassSpeedsReading ReadPassSpeeds(const std::string& text);

/// The list as the settings keep it: "0.75,1,1.25"; "" for none.
std::string PassSpeedsText(const std::vector<double>& speeds);

/// The speed of pass `pass` (from 1) under `speeds`; nothing for an empty list.
std::optional<double> SpeedOfPass(const std::vector<double>& speeds, int pass);
