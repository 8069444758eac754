// The look-up services' addresses, and the text handed to a service page as data.
#include "LookUpServices.h"
#include "ScriptText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{
TEST(LookUpServicesTest, TheServicesOwnAddressesFollowTheirRules)
{
    const LookUpAddresses addresses;
    // The address to open has no final slash, but a browser reports the loaded page with one, so
    // the two are kept apart. For the translation page they are the same.
    EXPECT_EQ(addresses.Navigated(LookUpService::BaiduSearch), "https://www.baidu.com");
    EXPECT_EQ(addresses.Expected(LookUpService::BaiduSearch), "https://www.baidu.com/");
    EXPECT_EQ(addresses.Navigated(LookUpService::BaiduTranslate),
              "https://fanyi.baidu.com/#auto/zh/");
    EXPECT_EQ(addresses.Expected(LookUpService::BaiduTranslate),
              addresses.Navigated(LookUpService::BaiduTranslate));

    // Compared exactly, letter case included, in the services' order.
    EXPECT_EQ(addresses.ServiceAt("https://fanyi.youdao.com/"), LookUpService::YoudaoTranslate);
    EXPECT_EQ(addresses.ServiceAt("https://www.baidu.com/"), LookUpService::BaiduSearch);
    // Each of these is close to a known address and still gives no service: the slash is missing,
    // the host is in capitals, or the path is longer.
    for (const char* other : {"https://www.baidu.com", "https://FANYI.youdao.com/",
                              "https://fanyi.youdao.com/index", "about:blank", ""})
        EXPECT_FALSE(addresses.ServiceAt(other)) << other;

    EXPECT_EQ(LookUpServiceOfCommand(32811), LookUpService::YoudaoDictionary);
    // A command that belongs to no service gives an empty optional, not a default service.
    EXPECT_EQ(LookUpServiceOfCommand(32853), std::nullopt);
    EXPECT_STREQ(LookUpPageOf(LookUpService::YoudaoTranslate).inputId, "inputText");
}

TEST(LookUpServicesTest, SettingsNameOtherAddresses)
{
    // The text mixes good lines, comments, a blank line and lines that cannot be used, and the
    // parser counts only the last kind here.
    int ignored = 0;
    const LookUpAddresses addresses = LookUpAddresses::FromSettingsText(
        "# addresses of a mirror\r\n"
        "BaiduSearch = http://127.0.0.1:8080\n"
        "BaiduTranslate=http://127.0.0.1:8080/bt\n"
        "YoudaoDictionary=http://127.0.0.1:8080/dict\n"
        "YoudaoDictionary.Expected=http://127.0.0.1:8080/dict?loaded\n"
        "; a comment\n"
        "\n"
        "Nonsense=http://x/\n"
        "BingSearch\n"
        "BaiduDictionary=\n"
        "BingSearch.Expected=http://127.0.0.1:8080/bing/\n",
        &ignored);
    // The three are the unknown name "Nonsense", "BingSearch" without an equals sign, and
    // "BaiduDictionary" with an empty value. Comments and the blank line do not count.
    EXPECT_EQ(ignored, 3);
    EXPECT_EQ(addresses.Navigated(LookUpService::BaiduSearch), "http://127.0.0.1:8080");
    // No expected address was given, so it is derived from the one to open, with the slash added
    // after the bare host.
    EXPECT_EQ(addresses.Expected(LookUpService::BaiduSearch), "http://127.0.0.1:8080/");
    // The service's own ending is added to the configured address, so the setting holds only the
    // part before "#auto/zh/".
    EXPECT_EQ(addresses.Navigated(LookUpService::BaiduTranslate),
              "http://127.0.0.1:8080/bt#auto/zh/");
    EXPECT_EQ(addresses.Expected(LookUpService::YoudaoDictionary),
              "http://127.0.0.1:8080/dict?loaded");
    // An expected address alone keeps the page opened.
    EXPECT_EQ(addresses.Navigated(LookUpService::BingSearch), "https://cn.bing.com/");
    EXPECT_EQ(addresses.Expected(LookUpService::BingSearch), "http://127.0.0.1:8080/bing/");
    // The line with the empty value was ignored, so the built-in address stays.
    EXPECT_EQ(addresses.Navigated(LookUpService::BaiduDictionary), "https://dict.baidu.com/");
}

TEST(ScriptTextTest, AnyTextBecomesAnInertLiteralOfItself)
{
    const std::string texts[] = {
        "apple",
        "it's \"quoted\" \\ back\\slash",
        "</script><script>alert(1)</script>",
        "${document.cookie}`tick`",
        "line\r\nbreaks\n\tand\x01 controls",
        "\xE2\x80\xA8 separators \xE2\x80\xA9",
        "苹果 ß Ω \xF0\x9F\x8D\x8E",
        "",
    };
    for (const std::string& text : texts)
    {
        const std::string literal = ScriptStringLiteral(text);
        // The literal includes its quotes and is valid JSON, so parsing it must give back exactly
        // the text that went in.
        EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), text) << literal;
        // Unsigned, because a plain char may be negative for bytes from 0x80 up, which would
        // confuse the range check.
        for (unsigned char c : literal)
        {
            // Printable ASCII alone means that line breaks, control characters and the separators
            // U+2028 and U+2029 appear only as escapes.
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << literal;
            // Without a "<" the text cannot form "</script>" and end the script element it stands
            // in.
            EXPECT_NE(c, '<') << literal;
        }
    }
    // Bytes that are no UTF-8 stand as the replacement character, never as raw bytes.
    EXPECT_EQ(nlohmann::json::parse(ScriptStringLiteral("a\xFF\xFE" "b\xC3")).get<std::string>(),
              "a\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}
} // namespace
