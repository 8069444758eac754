/*
 * Keeps a fixed table of look-up pages and, for each service, the address to open and the address
 * to wait for. A service's enum value is its index in the table and in both address arrays, while
 * searches by command, name or address scan in that same order and give nullopt when nothing
 * matches. Construction fills in the table's addresses, and a settings text then replaces those it
 * names.
 */
#include "LookUpServices.h"

#include "CommandIds.h"

#include <sstream>

namespace
{
// Rows must follow the order of LookUpService; otherwise SetNavigated would apply its rules for
// BaiduSearch and BaiduTranslate to the wrong pages.
const LookUpPage kPages[kLookUpServiceCount] = {
    {ID_BAIDU_SEARCH, "百度搜索", "BaiduSearch", "kw", "su", "https://www.baidu.com"},
    {ID_BAIDU_DICTIONARY, "百度词典", "BaiduDictionary", "wd", "su", "https://dict.baidu.com/"},
    {ID_YOUDAO_DICTIONARY, "有道词典", "YoudaoDictionary", "query", "qb", "https://dict.youdao.com/"},
    {ID_BAIDU_TRANSLATE, "百度翻译", "BaiduTranslate", "baidu_translate_input", "translate-button",
     "https://fanyi.baidu.com/"},
    {ID_YOUDAO_TRANSLATE, "有道翻译", "YoudaoTranslate", "inputText", "translateBtn",
     "https://fanyi.youdao.com/"},
    {ID_BING_SEARCH, "必应搜索", "BingSearch", "sb_form_q", "sb_form_go", "https://cn.bing.com/"},
};

std::size_t IndexOf(LookUpService service)
{
    return static_cast<std::size_t>(service);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Trimmed(const std::string& text)
{
    // The "\r" matters for text with CRLF line ends, where std::getline leaves it at the end of
    // the line.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::optional<LookUpService> ServiceNamed(const std::string& name)
{
    for (std::size_t i = 0; i < kLookUpServiceCount; ++i)
        if (name == kPages[i].name)
            return static_cast<LookUpService>(i);
    return std::nullopt;
}
} // namespace

const LookUpPage& LookUpPageOf(LookUpService service)
{
    return kPages[IndexOf(service)];
}

std::optional<LookUpService> LookUpServiceOfCommand(int command)
{
    for (std::size_t i = 0; i < kLookUpServiceCount; ++i)
        if (kPages[i].command == command)
            return static_cast<LookUpService>(i);
    return std::nullopt;
}

LookUpAddresses::LookUpAddresses()
{
    for (std::size_t i = 0; i < kLookUpServiceCount; ++i)
        SetNavigated(static_cast<LookUpService>(i), kPages[i].address);
}

// Sets both addresses together, so an expected address stored earlier is overwritten. For
// BaiduTranslate, "ADDRESS" becomes "ADDRESS#auto/zh/" in both, and one that already ends that way
// is kept as it is.
void LookUpAddresses::SetNavigated(LookUpService service, std::string address)
{
    // The translate page is always opened translating into Chinese.
    if (service == LookUpService::BaiduTranslate && !EndsWith(address, kBaiduTranslateFragment))
        address += kBaiduTranslateFragment;
    // Must come before the next statement, which moves the string out of address.
    m_expected[IndexOf(service)] =
        service == LookUpService::BaiduSearch ? address + "/" : address;
    m_navigated[IndexOf(service)] = std::move(address);
}

LookUpAddresses LookUpAddresses::FromSettingsText(const std::string& text, int* ignored)
{
    LookUpAddresses addresses;
    // Held back until every line is read, because SetNavigated rewrites the expected address.
    // "NAME.Expected" therefore works above or below its "NAME" line, and the last of several
    // wins.
    std::array<std::optional<std::string>, kLookUpServiceCount> expected;
    int left = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        // Splitting at the first "=" lets an address contain more of them: "NAME=a?b=c" gives the
        // value "a?b=c".
        const auto equals = line.find('=');
        std::string name = equals == std::string::npos ? "" : Trimmed(line.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Trimmed(line.substr(equals + 1));
        const bool isExpected = EndsWith(name, ".Expected");
        // 9 is the length of ".Expected".
        if (isExpected)
            name.erase(name.size() - 9);
        const std::optional<LookUpService> service = ServiceNamed(name);
        // A line without "=" has an empty name and is counted here too, as is a known name with no
        // value, which leaves that service's address unchanged.
        if (!service || value.empty())
        {
            ++left;
            continue;
        }
        if (isExpected)
            expected[IndexOf(*service)] = value;
        else
            addresses.SetNavigated(*service, value);
    }
    for (std::size_t i = 0; i < kLookUpServiceCount; ++i)
        if (expected[i])
            addresses.m_expected[i] = *expected[i];
    if (ignored)
        *ignored = left;
    return addresses;
}

const std::string& LookUpAddresses::Navigated(LookUpService service) const
{
    return m_navigated[IndexOf(service)];
}

const std::string& LookUpAddresses::Expected(LookUpService service) const
{
    return m_expected[IndexOf(service)];
}

std::optional<LookUpService> LookUpAddresses::ServiceAt(const std::string& url) const
{
    for (std::size_t i = 0; i < kLookUpServiceCount; ++i)
        if (m_expected[i] == url)
            return static_cast<LookUpService>(i);
    return std::nullopt;
}
