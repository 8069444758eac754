/*
 * Checks how the settings model passes values to its followers. A follower registers a function
 * and is called with all the values and the set of settings that changed. Loading reports every
 * setting, while a change compares the values before and after and reports only the differences.
 * The last test covers the limits applied to values when they are stored.
 */
#include "CSettingsModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SettingsModel, LoadTellsEveryFollowerOfEverySettingInTheOrderTheyFollow)
{
    CSettingsModel model;
    std::vector<std::string> told;
    model.Follow([&](const CUserSettings& values, SettingSet changed)
                 {
                     EXPECT_TRUE(changed.Has(Setting::RepeatCound));
                     EXPECT_TRUE(changed.Has(Setting::IsAllMate));
                     told.push_back("engine " + std::to_string(values.repeatCound));
                 });
    model.Follow([&](const CUserSettings& values, SettingSet)
                 { told.push_back("page " + std::to_string(values.contentFont)); });

    CUserSettings read; // the defaults, unchanged: they are applied all the same
    read.repeatCound = 3;
    // Followers must be registered before this call to hear of it. They are told in the order they
    // registered, so the engine comes before the page.
    model.Load(read);
    EXPECT_EQ(told, (std::vector<std::string>{"engine 3", "page 20"}));
}

TEST(SettingsModel, ChangeTellsOnlyWhatDiffersAndNothingForNoChange)
{
    CSettingsModel model;
    std::vector<SettingSet> told;
    model.Follow([&](const CUserSettings&, SettingSet changed) { told.push_back(changed); });

    model.Change([](CUserSettings& s) { s.volume = 40; });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].Has(Setting::Volume));
    EXPECT_FALSE(told[0].Has(Setting::Span));
    EXPECT_EQ(model.Values().volume, 40);

    // Volume is 40 already, so setting it again tells nobody. A follower that writes back the
    // value it was just given therefore starts no loop.
    model.Change([](CUserSettings& s) { s.volume = 40; });
    EXPECT_EQ(told.size(), 1u);

    // Two settings edited in one call arrive as one notification, so a follower does not see one
    // without the other.
    model.Change(
        [](CUserSettings& s)
        {
            s.comparison = true;
            s.span = 2500;
        });
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[1].Has(Setting::Comparison) && told[1].Has(Setting::Span));
    EXPECT_FALSE(told[1].Has(Setting::Volume));
}

TEST(SettingsModel, StoredValuesAreWhatTheLearnerSees)
{
    struct Case
    {
        int volume, annotationFont, storedVolume, storedFont;
    };
    // Volume is held within 0 to 100, while a font size of 0 or less goes back to 20 instead of to
    // a smallest size.
    for (const Case& c : {Case{150, 24, 100, 24}, Case{-20, 0, 0, 20}, Case{55, -7, 55, 20}})
    {
        CUserSettings settings;
        settings.volume = c.volume;
        settings.annotationFont = c.annotationFont;
        EXPECT_EQ(settings.AsStored().volume, c.storedVolume);
        EXPECT_EQ(settings.AsStored().annotationFont, c.storedFont);
    }
}
