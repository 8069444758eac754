/*
 * Checks the speed slider's path from position through snapping to rate and shown text. Positions
 * 0 to 100 cover 0.5 to 1.0 and 100 to 200 cover 1.0 to 2.0.
 */
#include "SpeedRate.h"

#include <gtest/gtest.h>

TEST(SpeedRate, SlowerHalfCoversHalfTheRatesOfTheFasterHalf)
{
    struct Case
    {
        int position;
        double rate;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0.5, "0.5×"},     {50, 0.75, "0.75×"}, {95, 0.975, "0.975×"},
        {97, 1.0, "1.0×"},    {96, 1.0, "1.0×"},   {104, 1.0, "1.0×"},
        {105, 1.05, "1.05×"}, {150, 1.5, "1.5×"},  {200, 2.0, "2.0×"},
    };
    for (const Case& c : cases)
    {
        // Snapping comes first: 97 alone would give 0.985, but it becomes 100 and so 1.0.
        const double rate = RateForSpeedPosition(SnapSpeedPosition(c.position));
        EXPECT_DOUBLE_EQ(rate, c.rate) << "position " << c.position;
        EXPECT_EQ(SpeedRateText(rate), c.shown) << "position " << c.position;
    }
}

TEST(SpeedRate, OnlyPositionsNearTheStandardSnap)
{
    EXPECT_EQ(SnapSpeedPosition(95), 95);
    EXPECT_EQ(SnapSpeedPosition(96), 100);
    EXPECT_EQ(SnapSpeedPosition(104), 100);
    EXPECT_EQ(SnapSpeedPosition(105), 105);
}
