#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

// The online services the selected text is looked up in, and the one that translates a
// whole lesson. The program opens a service's ordinary page, waits until the page has
// loaded at the address it is expected at, writes the text into the page's input element
// and clicks its button, both found by their element ids.

/// The services, in the order a loaded page's address is compared with theirs.
enum class LookUpService
{
    BaiduSearch,
    BaiduDictionary,
    YoudaoDictionary,
    BaiduTranslate,
    YoudaoTranslate,
    BingSearch,
    Count,
};

constexpr std::size_t kLookUpServiceCount = static_cast<std::size_t>(LookUpService::Count);

/// What the program knows of a service's page.
struct LookUpPage
{
    int command;          ///< the menu command that looks the selection up there
    const char* caption;  ///< the command's caption
    const char* name;     ///< the service's name in the address settings
    const char* inputId;  ///< the element the text is written into
    const char* buttonId; ///< the element that is clicked
    const char* address;  ///< the page opened, unless the settings name another
};

/// The page of `service`.
const LookUpPage& LookUpPageOf(LookUpService service);

/// The service a menu command looks up in, if it is one of the look-ups.
std::optional<LookUpService> LookUpServiceOfCommand(int command);

/// The element of the translate page that shows the translation.
constexpr const char* kTranslationResultId = "outputText";
/// The Baidu translate page is opened with this fragment: the source language found by the
/// service, Chinese as the target.
constexpr const char* kBaiduTranslateFragment = "#auto/zh/";

/// Each service's two addresses: the one opened, and the one the loaded page is expected
/// at before it is filled in. They are equal except for the Baidu search page, which the
/// browser reports with a "/" after the address opened.
class LookUpAddresses
{
public:
    /// The services' own addresses.
    LookUpAddresses();

    /// The addresses with those a settings text names instead. The text has one setting a
    /// line, "NAME=ADDRESS" for the address opened and "NAME.Expected=ADDRESS" for the
    /// address expected, NAME as LookUpPage::name gives it; blank lines and lines starting
    /// with "#" or ";" are comments. A name set without its expected address expects the
    /// page where the service's own rule puts it. Lines that are not settings are left out
    /// and counted in `ignored`.
    static LookUpAddresses FromSettingsText(const std::string& text, int* ignored = nullptr);

    const std::string& Navigated(LookUpService service) const;
    const std::string& Expected(LookUpService service) const;

    /// The service whose expected address is exactly `url` (letter case counts), the first
    /// in the services' order.
    std::optional<LookUpService> ServiceAt(const std::string& url) const;

private:
    void SetNavigated(LookUpService service, std::string address);

    std::array<std::string, kLookUpServiceCount> m_navigated;
    std::array<std::string, kLookUpServiceCount> m_expected;
};
