/*
 * Checks how settings typed or stored as text become numbers and go back to text. A speed list is
 * read into rates and written in its stored form, a pass picks its rate from that list, and a
 * slider position converts to a rate and back. The pause factor is held as whole tenths. The last
 * test ties these to the settings report, where both values come after the twelve older entries
 * and may be absent.
 */
#include "PassSpeeds.h"
#include "CUserSettings.h"
#include "PauseFactor.h"
#include "SpeedRate.h"

#include <gtest/gtest.h>

TEST(PassSpeeds, ListsReadWithAnySeparatorAndWrongOnesSayWhatIsWrong)
{
    struct Case
    {
        const char* text;
        std::vector<double> speeds;
        const char* problemHas;
    };
    const Case cases[] = {
        {"", {}, nullptr},
        {"  ", {}, nullptr},
        {"0.75, 1, 1.25", {0.75, 1, 1.25}, nullptr},
        {"0.75 1 1.25", {0.75, 1, 1.25}, nullptr},
        {"0.75,1,,1.25,", {0.75, 1, 1.25}, nullptr},
        // Full-width comma and space, as a Chinese keyboard types them.
        {"0.75，1\xE3\x80\x80"
         "1.25",
         {0.75, 1, 1.25},
         nullptr},
        {"0.5\t2", {0.5, 2}, nullptr},
        {".8 1.", {0.8, 1}, nullptr},
        {"1.2345", {1.235}, nullptr},
        {"0.4, 1", {}, "“0.4”超出 0.5 到 2 的范围"},
        {"1, 2.01", {}, "“2.01”超出 0.5 到 2 的范围"},
        {"1; 1.5", {}, "“1;”不是数字"},
        {"-1", {}, "“-1”不是数字"},
        {"1x", {}, "“1x”不是数字"},
        {"1..2", {}, "“1..2”不是数字"},
        {"nan", {}, "“nan”不是数字"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const PassSpeedsReading reading = ReadPassSpeeds(c.text);
        // One wrong entry empties the whole list: “0.4, 1” gives no speeds, although 1 alone would
        // be accepted. The comparison is exact, so 1.2345 must come back rounded to three
        // decimals, as 1.235.
        EXPECT_EQ(reading.speeds, c.speeds);
        if (c.problemHas)
            EXPECT_NE(reading.problem.find(c.problemHas), std::string::npos) << reading.problem;
        else
            EXPECT_TRUE(reading.Ok()) << reading.problem;
    }
    EXPECT_EQ(ReadPassSpeeds("3").problem, "“3”超出 0.5 到 2 的范围");
    std::string many;
    // The loop runs once more than the limit. Each entry is a valid 1, so only their number can
    // cause the refusal.
    for (std::size_t k = 0; k <= kMostPassSpeeds; ++k)
        many += "1 ";
    EXPECT_FALSE(ReadPassSpeeds(many).Ok());

    // The stored form reads back as the same list.
    EXPECT_EQ(PassSpeedsText({0.75, 1, 1.25, 2}), "0.75,1,1.25,2");
    EXPECT_EQ(PassSpeedsText({}), "");
    EXPECT_EQ(ReadPassSpeeds(PassSpeedsText({0.505, 1.99})).speeds,
              (std::vector<double>{0.505, 1.99}));
}

TEST(PassSpeeds, APassBeyondTheListTakesItsLastSpeed)
{
    // Passes count from 1, and an empty list gives no speed at all rather than a standard one.
    EXPECT_FALSE(SpeedOfPass({}, 1));
    EXPECT_EQ(SpeedOfPass({0.75, 1.25}, 1), 0.75);
    EXPECT_EQ(SpeedOfPass({0.75, 1.25}, 2), 1.25);
    EXPECT_EQ(SpeedOfPass({0.75, 1.25}, 7), 1.25);
}

TEST(PassSpeeds, TheSliderStandsNearestToARateItDidNotSet)
{
    // Below 100 a position is worth 0.005 and above it 0.01, so 95 is 0.975 and 105 is 1.05. Both
    // halves must invert exactly.
    for (int position : {0, 50, 95, 100, 105, 150, 200})
        EXPECT_EQ(SpeedPositionForRate(RateForSpeedPosition(position)), position);
    EXPECT_EQ(SpeedPositionForRate(1.234), 123);
    EXPECT_EQ(SpeedPositionForRate(0.1), 0);
    EXPECT_EQ(SpeedPositionForRate(5), 200);
}

TEST(PauseFactor, StoredTextReadsAsTenthsWithinItsRange)
{
    // A positive factor is held within 1 to 3 and rounded to tenths: 1.55 gives 16, 0.4 is raised
    // to 10 and 7 lowered to 30. Text that is no number, negative or too large for a double gives
    // 0, not the nearest limit.
    const std::pair<const char*, int> cases[] = {
        {"0", 0},     {"", 0},   {"abc", 0},  {"-2", 0}, {"1.5", 15},
        {"1.55", 16}, {"3", 30}, {"0.4", 10}, {"7", 30}, {"1e400", 0},
    };
    for (const auto& [text, tenths] : cases)
        EXPECT_EQ(PauseFactorTenthsFromText(text), tenths) << text;
    EXPECT_EQ(PauseFactorText(0), "0");
    EXPECT_EQ(PauseFactorText(10), "1.0");
    EXPECT_EQ(PauseFactorText(25), "2.5");
}

TEST(UserSettings, AReportWithoutTheSpeedsAndThePauseFactorKeepsTheirDefaults)
{
    const std::vector<std::string> twelve = {"5",  "true", "2000", "true", "false", "0",
                                             "80", "20",   "20",   "1",    "1",     "true"};
    const CUserSettings old = CUserSettings::FromReport(twelve);
    EXPECT_EQ(old.repeatCound, 5);
    EXPECT_EQ(old.passSpeeds, "");
    EXPECT_EQ(old.pauseFactorTenths, 0);

    std::vector<std::string> fourteen = twelve;
    fourteen.push_back("0.75,1");
    fourteen.push_back("2.5");
    const CUserSettings read = CUserSettings::FromReport(fourteen);
    EXPECT_EQ(read.passSpeeds, "0.75,1");
    EXPECT_EQ(read.pauseFactorTenths, 25);
}
