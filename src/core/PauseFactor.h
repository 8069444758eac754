#pragma once

#include <string>

/// The pause after a pass can follow the sentence: a multiple of how long the pass
/// sounded, kept in tenths. 0 is none, and the fixed pause holds.
constexpr int kLeastPauseFactorTenths = 10;
constexpr int kMostPauseFactorTenths = 30;

/// The factor in tenths from its stored text ("1.5" gives 15): 0 for "0", a blank or
/// anything that is no positive number; a positive value outside 1.0 to 3.0 is taken
/// to the nearer end.
int PauseFactorTenthsFromText(const std::string& text);

/// The factor as stored: "0" for none, else one decimal ("1.0", "2.5").
std::string PauseFactorText(int tenths);
