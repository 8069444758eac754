#pragma once

#include <string_view>
#include <vector>

/// The lines of `text`, each ended by CR LF, CR or LF; the text after the last line end is
/// a line too, empty when the text ends with one. The views point into `text`.
std::vector<std::string_view> TextLines(std::string_view text);
