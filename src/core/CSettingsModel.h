#pragma once

#include "CUserSettings.h"

#include <bitset>
#include <functional>
#include <vector>

/// The learner's settings, one value each.
enum class Setting
{
    RepeatCound,
    AutoNext,
    Span,
    AutoPlay,
    Comparison,
    BgColor,
    Volume,
    ContentFont,
    AnnotationFont,
    HelpCode,
    IsAutoShowHelp,
    IsAllMate,
    PassSpeeds,
    PauseFactor,
    TakesLimit,
    SpeechVoice,
    DictionaryFolder,
    Count,
};

/// A set of settings: those that a change touched.
class SettingSet
{
public:
    static SettingSet All();
    /// The settings whose values differ between `a` and `b`.
    static SettingSet Between(const CUserSettings& a, const CUserSettings& b);

    bool Has(Setting setting) const { return m_bits.test(static_cast<std::size_t>(setting)); }
    bool Empty() const { return m_bits.none(); }
    void Add(Setting setting) { m_bits.set(static_cast<std::size_t>(setting)); }

private:
    std::bitset<static_cast<std::size_t>(Setting::Count)> m_bits;
};

/// The one place the learner's settings live while the program runs. The parts that act
/// on a setting (the engine, the lesson page, the notes pane, the status bar) follow the
/// model; the configuration is read into it at start and written from it at close, and
/// the settings dialog edits it.
class CSettingsModel
{
public:
    using Listener = std::function<void(const CUserSettings& values, SettingSet changed)>;

    const CUserSettings& Values() const { return m_values; }

    /// Adds a listener. Listeners are told in the order they were added, so that the
    /// parts take a new configuration in a fixed order.
    void Follow(Listener listener);

    /// Takes the settings read at start: every listener is told of every setting, also
    /// of values that equal what it holds.
    void Load(const CUserSettings& values);

    /// Changes settings: `edit` changes a copy of the values, and the listeners are told
    /// of those that now differ. Nothing is told when nothing changed.
    void Change(const std::function<void(CUserSettings&)>& edit);

private:
    void Tell(SettingSet changed);

    CUserSettings m_values;
    std::vector<Listener> m_listeners;
};
