#pragma once

#include <string>
#include <vector>

/// The forms an English word may come from by a regular ending: "-ing" and "-ed" taken
/// off, with a doubled consonant made single or an "e" put back (running → run, hoping →
/// hope, stopped → stop, studied → study), and "-er"/"-est" after a doubled consonant or
/// an "i" (bigger → big, happiest → happy). Most likely first. Candidates only: most are
/// no words, and a dictionary decides which are. Empty for a word with no such ending or
/// with letters other than ASCII ones.
std::vector<std::string> FormsWithoutRegularEnding(const std::string& word);
