/*
 * Converts the pause factor between its stored text and whole tenths, where 0 stands for none.
 */
#include "PauseFactor.h"

#include "TextForms.h"

#include <algorithm>
#include <cmath>

int PauseFactorTenthsFromText(const std::string& text)
{
    const double factor = LeadingDouble(text);
    if (!std::isfinite(factor) || factor <= 0)
        return 0;
    // The cap at 100 keeps the cast to int within range; "1.26" gives 13.
    const double tenths = std::round(std::min(factor, 100.0) * 10);
    return std::clamp(static_cast<int>(tenths), kLeastPauseFactorTenths, kMostPauseFactorTenths);
}

std::string PauseFactorText(int tenths)
{
    if (tenths <= 0)
        return "0";
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}
