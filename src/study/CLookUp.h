#pragma once

#include "LookUpServices.h"

#include <cstdint>
#include <functional>
#include <string>

class CCommandTable;
class CLessonPage;
class COpenLesson;
class COutputWnd;
class wxWindow;

/// The parts of the program the look-ups act on.
struct LookUpParts
{
    CCommandTable& commands;
    CLessonPage& page;
    COutputWnd& notes;
    COpenLesson& lesson;
    /// The main window, which the look-up dialog belongs to.
    wxWindow& owner;
    /// Whether text was selected in the lesson when the view's menu opened.
    std::function<bool()> selected;
    /// Runs work once no call to the lesson page is under way.
    std::function<void(std::function<void()>)> post;
};

/// Looking the selected text up in an online dictionary, translator or search engine, and
/// translating the whole lesson into the translation editor, through the look-up dialog.
///
/// The text is taken from the lesson page once the service page has loaded, so a
/// selection changed meanwhile is the one looked up. A whole-lesson translation keeps the
/// dialog hidden; it is pending until a service page has loaded, and while it is pending
/// the next look-up translates the whole lesson too.
///
/// The services' addresses are read at each look-up from "LookUp.ini" beside the
/// configuration file, when there is one (see LookUpAddresses::FromSettingsText).
class CLookUp
{
public:
    /// Adds the look-up commands and the whole-lesson translation of the view's menu.
    explicit CLookUp(const LookUpParts& parts);
    ~CLookUp();

    CLookUp(const CLookUp&) = delete;
    CLookUp& operator=(const CLookUp&) = delete;

    /// Opens `service` on the selected text.
    void LookUp(LookUpService service);
    /// Translates the whole lesson into the translation editor.
    void TranslateLesson();

    /// The services' addresses as the settings give them now.
    static LookUpAddresses AddressesFromSettings();

    bool AutoTranslatePending() const { return m_autoTranslate; }

private:
    void ShowDialogOn(LookUpService service);
    void OnPageLoaded(const std::string& url);
    void OnTranslation(const std::string& translation);

    LookUpParts m_parts;
    LookUpAddresses m_addresses;
    bool m_autoTranslate = false;
    /// The opening of the lesson whose text went to the translator (COpenLesson::Serial()).
    std::uint64_t m_translatedLesson = 0;
};
