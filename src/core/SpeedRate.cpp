#include "SpeedRate.h"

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
