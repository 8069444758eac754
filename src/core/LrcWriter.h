#pragma once

#include <string>
#include <vector>

/// An LRC text of `sentences`, each on its own line after its start, "[mm:ss.xx]", in
/// order; `starts` (seconds, rising, one per sentence) are rounded to hundredths, and a
/// start that would round onto the one before is put a hundredth after it, so that every
/// sentence stays one of its own when read back.
std::string LrcFromStarts(const std::vector<std::string>& sentences,
                          const std::vector<double>& starts);
