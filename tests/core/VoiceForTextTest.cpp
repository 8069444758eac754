// Guessing the voice a lesson's text is spoken in from its writing.
#include "VoiceForText.h"

#include <gtest/gtest.h>

TEST(VoiceForText, TakesTheScriptMostLettersAreInAndForLatinTheLanguageOfTheCommonWords)
{
    const struct
    {
        const char* text;
        const char* voice;
    } cases[] = {
        {"The children are playing in the park, and their mother is watching them.", "en"},
        {"Die Kinder spielen im Park, und ihre Mutter sieht ihnen zu. Das ist schön.", "de"},
        {"Les enfants jouent dans le parc et leur mère les regarde. C'est très beau.", "fr"},
        {"Los niños juegan en el parque y su madre los mira. Hace muy buen tiempo.", "es"},
        {"I bambini giocano nel parco e la loro madre li guarda. Questo è molto bello.", "it"},
        {"As crianças brincam no parque e a mãe delas está a olhar. Não é muito tarde.", "pt"},
        {"De kinderen spelen in het park en hun moeder kijkt naar ze. Het is niet koud.", "nl"},
        {"今天天气很好，我们去公园散步吧。", "cmn"},
        {"今日はとても天気がいいので、公園へ散歩に行きましょう。", "ja"},
        {"오늘은 날씨가 아주 좋아서 공원에 산책하러 갑시다.", "ko"},
        {"Сегодня очень хорошая погода, пойдём гулять в парк.", "ru"},
        {"Σήμερα ο καιρός είναι πολύ ωραίος, πάμε βόλτα στο πάρκο.", "el"},
        {"الطقس جميل جدا اليوم، هيا نتمشى في الحديقة.", "ar"},
        // Nothing to tell by, or a name no list knows: English.
        {"", "en"},
        {"12:30 — 3.5 %", "en"},
        {"Tokyo Berlin Paris", "en"},
        // A heading in another script does not outweigh the text.
        {"第一课 Lesson One\nThe weather is fine today, and we are going to the park.", "en"},
        {"Lesson 1 A Walk\n今天天气很好，我们去公园散步吧。明天也许会下雨，所以今天去。", "cmn"},
        // Shouting is the same language.
        {"THE CHILDREN ARE PLAYING IN THE PARK AND IT IS FINE.", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VoiceForText(c.text), c.voice) << c.text;
}
