/*
 * Turns the learner's settings from a list of reported texts into typed values and back into one
 * "?"-separated string. Reading and writing go by position alone, so a setting added or moved on
 * one side must be matched by whoever produces or reads that text. Writing uses the members as
 * they are; limits on volume and notes font apply only to the copy made for storing.
 */
#include "CUserSettings.h"

#include "PauseFactor.h"
#include "TextForms.h"

#include <algorithm>

CUserSettings CUserSettings::FromReport(const std::vector<std::string>& values)
{
    CUserSettings s;
    // Only an absent value takes the fallback; one that is present but empty is still parsed as it
    // stands.
    auto text = [&values](std::size_t i, const char* fallback)
    { return i < values.size() ? values[i] : std::string(fallback); };
    s.repeatCound = LeadingInt(text(0, "3"));
    s.autoNext = FlagFromText(text(1, "true"));
    s.span = LeadingInt(text(2, "0"));
    s.autoPlay = FlagFromText(text(3, "true"));
    s.comparison = FlagFromText(text(4, "false"));
    s.bgColor = LeadingInt(text(5, "0"));
    s.volume = LeadingInt(text(6, "100"));
    s.contentFont = LeadingInt(text(7, "20"));
    s.annotationFont = LeadingInt(text(8, "20"));
    s.helpCode = LeadingInt(text(9, "1"));
    s.isAutoShowHelp = LeadingInt(text(10, "1"));
    s.isAllMate = FlagFromText(text(11, "true"));
    s.passSpeeds = text(12, "");
    s.pauseFactorTenths = PauseFactorTenthsFromText(text(13, "0"));
    const int limit = LeadingInt(text(14, "500"));
    // A limit out of range falls back to the default rather than the nearest bound: 0 and 1000001
    // both give 500.
    s.takesLimitMb = limit >= 1 && limit <= kMostTakesLimitMb ? limit : kDefaultTakesLimitMb;
    s.speechVoice = text(15, "");
    s.dictionaryFolder = text(16, "");
    return s;
}

CUserSettings CUserSettings::AsStored() const
{
    CUserSettings stored = *this;
    // For example, 130 is stored as 100 and -5 as 0, while this object keeps its own value.
    stored.volume = std::clamp(volume, 0, kMaxVolume);
    if (stored.annotationFont <= 0)
        stored.annotationFont = kDefaultAnnotationFont;
    return stored;
}

std::string CUserSettings::SettingsString(const std::string& lessonKey) const
{
    // The lesson key sits seventh here but is absent from the report, so volume is index 7 here
    // and 6 in FromReport.
    const std::vector<std::string> parts = {
        std::to_string(repeatCound),
        FlagText(autoNext),
        std::to_string(span),
        FlagText(autoPlay),
        FlagText(comparison),
        std::to_string(bgColor),
        EscapeField(lessonKey),
        std::to_string(volume),
        std::to_string(contentFont),
        std::to_string(annotationFont),
        std::to_string(helpCode),
        std::to_string(isAutoShowHelp),
        FlagText(isAllMate),
        EscapeField(passSpeeds),
        PauseFactorText(pauseFactorTenths),
        std::to_string(takesLimitMb),
        EscapeField(speechVoice),
        EscapeField(dictionaryFolder),
    };
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            joined += '?';
        joined += parts[i];
    }
    return joined;
}

std::string FolderString(const std::vector<std::string>& paths)
{
    std::string joined;
    // The last path gets its "?" too, so no paths give an empty string.
    for (const std::string& path : paths)
        joined += EscapeField(path) + "?";
    return joined;
}
