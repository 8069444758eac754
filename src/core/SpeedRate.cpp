#include "SpeedRate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int SnapSpeedPosition(int position)
{
    if (position >= 96 && position <= 104)
        return kStandardSpeedPosition;
    return position;
}

double RateForSpeedPosition(double position)
{
    const double rate = position / 100.0;
    if (rate < 1.0)
        return 0.5 + rate / 2.0;
    return rate;
}

int SpeedPositionForRate(double rate)
{
    const double position = rate < 1.0 ? (rate - 0.5) * 200.0 : rate * 100.0;
    return std::clamp(static_cast<int>(std::lround(position)), 0, 2 * kStandardSpeedPosition);
}

std::string SpeedRateText(double rate)
{
    // Slider steps are 0.005 apart below the standard speed and 0.01 above it: three
    // decimals show every step, and the zeros they do not need are left off.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", rate);
    std::string shown = text;
    while (shown.size() > 1 && shown.back() == '0' && shown[shown.size() - 2] != '.')
        shown.pop_back();
    return shown + "×";
}
