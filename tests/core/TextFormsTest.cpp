/*
 * Checks the conversions between text and numbers, flags and separated fields. The tests call free
 * functions on fixed literals and share no state, so their order does not matter.
 */
#include "TextForms.h"

#include <gtest/gtest.h>

#include <climits>

TEST(TextForms, LeadingIntTakesTheLeadingInteger)
{
    // Reading stops at the first character that does not fit, so "12.9" gives 12 without rounding.
    // Values beyond int end at the nearer limit instead of wrapping.
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        {"3", 3},
        {"-300", -300},
        {"  42abc", 42},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"12.9", 12},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingInt(c.text), c.value) << c.text;
}

TEST(TextForms, LeadingDoubleReadsDecimalsOnly)
{
    // "0x10" gives 0 because reading stops at the x, while an exponent counts: "1e2" is 100.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"76.23", 76.23}, {"5", 5.0},     {"6000", 6000.0}, {" -0.5x", -0.5},
        {"abc", 0.0},     {"", 0.0},      {".", 0.0},       {"0x10", 0.0},
        {"inf", 0.0},     {"1e2", 100.0}, {".5", 0.5},      {"3.", 3.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LeadingDouble(c.text), c.value) << c.text;
}

TEST(TextForms, OnlyExactFalseIsFalse)
{
    EXPECT_FALSE(FlagFromText("false"));
    for (const char* text : {"true", "False", "0", "", "FALSE", " false"})
        EXPECT_TRUE(FlagFromText(text)) << text;
    EXPECT_EQ(FlagText(true), "true");
    EXPECT_EQ(FlagText(false), "false");
}

TEST(TextForms, EscapedFieldsSurviveJoiningAndSplitting)
{
    // Holds the separator, the escape sign and a ready-made "%3F", which must not come back as
    // "?".
    const std::string title = "What? 100%^ done %3F";
    const std::string joined = EscapeField("示例") + "/" + EscapeField(title) + "?" + "20";
    const auto parts = SplitText(joined, '?');
    // Two parts mean that the title's own "?" was escaped and only the joining one split the text.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(UnescapeField(parts[0]), "示例/" + title);
    EXPECT_EQ(UnescapeField("50%"), "50%");
    // Incomplete or non-hexadecimal escapes stay as they are.
    EXPECT_EQ(UnescapeField("%zz%3"), "%zz%3");
}

TEST(TextForms, SplitKeepsEmptyParts)
{
    EXPECT_EQ(SplitText("", '?'), std::vector<std::string>{""});
    EXPECT_EQ(SplitText("a??b?", '?'), (std::vector<std::string>{"a", "", "b", ""}));
}
