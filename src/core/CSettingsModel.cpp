/*
 * Keeps the settings in one place and passes each change on to the listeners. Load() announces
 * every setting without comparing, while Change() compares an edited copy with the current values
 * and announces only the differences.
 */
#include "CSettingsModel.h"

SettingSet SettingSet::All()
{
    SettingSet all;
    all.m_bits.set();
    return all;
}

SettingSet SettingSet::Between(const CUserSettings& a, const CUserSettings& b)
{
    SettingSet changed;
    // A setting without its own line below is not seen as changed: an edit of that setting alone
    // would leave the set empty, and Change() would drop it.
    auto compare = [&changed](Setting setting, auto x, auto y)
    {
        if (x != y)
            changed.Add(setting);
    };
    compare(Setting::RepeatCound, a.repeatCound, b.repeatCound);
    compare(Setting::AutoNext, a.autoNext, b.autoNext);
    compare(Setting::Span, a.span, b.span);
    compare(Setting::AutoPlay, a.autoPlay, b.autoPlay);
    compare(Setting::Comparison, a.comparison, b.comparison);
    compare(Setting::BgColor, a.bgColor, b.bgColor);
    compare(Setting::Volume, a.volume, b.volume);
    compare(Setting::ContentFont, a.contentFont, b.contentFont);
    compare(Setting::AnnotationFont, a.annotationFont, b.annotationFont);
    compare(Setting::HelpCode, a.helpCode, b.helpCode);
    compare(Setting::IsAutoShowHelp, a.isAutoShowHelp, b.isAutoShowHelp);
    compare(Setting::IsAllMate, a.isAllMate, b.isAllMate);
    compare(Setting::PassSpeeds, a.passSpeeds, b.passSpeeds);
    compare(Setting::PauseFactor, a.pauseFactorTenths, b.pauseFactorTenths);
    compare(Setting::TakesLimit, a.takesLimitMb, b.takesLimitMb);
    compare(Setting::SpeechVoice, a.speechVoice, b.speechVoice);
    compare(Setting::DictionaryFolder, a.dictionaryFolder, b.dictionaryFolder);
    return changed;
}

void CSettingsModel::Follow(Listener listener)
{
    m_listeners.push_back(std::move(listener));
}

void CSettingsModel::Load(const CUserSettings& values)
{
    m_values = values;
    Tell(SettingSet::All());
}

void CSettingsModel::Change(const std::function<void(CUserSettings&)>& edit)
{
    CUserSettings changed = m_values;
    edit(changed);
    const SettingSet touched = SettingSet::Between(m_values, changed);
    if (touched.Empty())
        return;
    // Stored before the listeners are told, so that one that calls Values() meanwhile gets the new
    // settings.
    m_values = changed;
    Tell(touched);
}

void CSettingsModel::Tell(SettingSet changed)
{
    // The loop runs over the list itself, so a listener must not call Follow() from inside this
    // call.
    for (const Listener& listener : m_listeners)
        listener(m_values, changed);
}
