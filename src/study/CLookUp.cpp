#include "CLookUp.h"

#include "AppDir.h"
#include "CCommandTable.h"
#include "CDHmlDialogEX.h"
#include "CLessonPage.h"
#include "COpenLesson.h"
#include "COutputWnd.h"
#include "CStudyTools.h"
#include "ReadWholeFile.h"

#include <wx/log.h>

#include <filesystem>

CLookUp::CLookUp(const LookUpParts& parts) : m_parts(parts)
{
    for (std::size_t i = 0; i < kLookUpServiceCount; ++i)
    {
        const auto service = static_cast<LookUpService>(i);
        m_parts.commands.Add(
            LookUpPageOf(service).command, [this, service] { LookUp(service); },
            m_parts.selected);
    }
    m_parts.commands.Add(
        ID_AUTO_TRANSLATE, [this] { TranslateLesson(); },
        [this] { return m_parts.notes.TranslationIsShort(); });
    m_parts.notes.onAutoTranslate = [this] { TranslateLesson(); };
}

CLookUp::~CLookUp()
{
    // The dialog fills in from the lesson page and writes to the notes pane, which go with
    // the main window.
    delete LookUpDialogInstance();
    m_parts.notes.onAutoTranslate = nullptr;
}

LookUpAddresses CLookUp::AddressesFromSettings()
{
    const std::string path = GetLookUpSettingsPath();
    // No settings file is the usual case: every service at its own address.
    std::error_code missing;
    if (!std::filesystem::exists(path, missing))
        return LookUpAddresses();
    std::string text;
    std::string error;
    if (!ReadWholeFile(path, text, error))
    {
        wxLogWarning("The look-up addresses in %s cannot be read (%s); the services' own "
                     "addresses are used.",
                     path, error);
        return LookUpAddresses();
    }
    int ignored = 0;
    LookUpAddresses addresses = LookUpAddresses::FromSettingsText(text, &ignored);
    if (ignored > 0)
        wxLogWarning("%s: %d line(s) name no look-up address and are left out.", path, ignored);
    return addresses;
}

void CLookUp::LookUp(LookUpService service)
{
    ShowDialogOn(service);
}

void CLookUp::TranslateLesson()
{
    m_autoTranslate = true;
    ShowDialogOn(LookUpService::YoudaoTranslate);
}

void CLookUp::ShowDialogOn(LookUpService service)
{
    m_addresses = AddressesFromSettings();
    ShowLookUpDialog(&m_parts.owner,
                     LookUpDialogContext{m_addresses.Navigated(service), m_autoTranslate,
                                         [this](const std::string& url) { OnPageLoaded(url); },
                                         [this](const std::string& text)
                                         { OnTranslation(text); }});
}

void CLookUp::OnPageLoaded(const std::string& url)
{
    // Pages the learner opens from a service page are left alone.
    const std::optional<LookUpService> service = m_addresses.ServiceAt(url);
    if (!service)
        return;
    m_parts.post(
        [this, service = *service]
        {
            const bool wholeLesson = m_autoTranslate;
            const std::string text =
                wholeLesson ? m_parts.page.Getlrc() : m_parts.page.GetSelectText();
            if (wholeLesson)
                m_translatedLesson = m_parts.lesson.Serial();
            // The dialog is gone when the program is closing.
            if (CDHmlDialogEX* dialog = LookUpDialogInstance())
                dialog->FillIn(LookUpPageOf(service), text, wholeLesson);
            m_autoTranslate = false;
        });
}

void CLookUp::OnTranslation(const std::string& translation)
{
    // A translation that came too late for its lesson, or came back empty, is dropped; a
    // translation longer than a few words is the learner's and is never replaced.
    if (m_parts.lesson.Serial() != m_translatedLesson || translation.empty() ||
        !m_parts.notes.TranslationIsShort())
        return;
    m_parts.notes.SetTranslationText(translation);
}
