// The synthesiser a lesson's text is timed against, on the real espeak-ng library: it
// speaks, a voice it does not have is an error, and two threads may speak at once.
#include "CEspeakSynthesiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Root mean square of the samples: a steady level of 0.5 gives 0.5, and so does -0.5, since
// squaring drops the sign. An empty vector gives 0, which avoids dividing by zero.
double Loudness(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Each call builds its own synthesiser, so callers on different threads share no object of this
// class. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
// value; after a failure the caller still gets whatever samples there are.
std::vector<float> Spoken(const std::string& text, const std::string& voice)
{
    CEspeakSynthesiser synthesiser;
    std::vector<float> samples;
    std::string error;
    EXPECT_TRUE(synthesiser.Speak(text, voice, samples, error)) << error;
    return samples;
}
} // namespace

TEST(EspeakSynthesiser, SpeaksATextInEachScriptsVoiceAndAppendsToWhatIsThere)
{
    CEspeakSynthesiser synthesiser;
    const int rate = synthesiser.SampleRate();
    ASSERT_GT(rate, 0);
    struct Case
    {
        const char* voice;
        const char* text;
    };
    for (const Case& c : {Case{"en", "The weather is lovely today."}, Case{"cmn", "今天天气很好。"},
                          Case{"de", "Das Wetter ist heute schön."},
                          Case{"en-us+f3", "The weather is lovely today."}})
    {
        // The 100 samples of 0.5 stand for earlier sound. Speech has to follow them, so the length
        // below leaves them out and sample 99 must still be 0.5.
        std::vector<float> samples(100, 0.5f);
        std::string error;
        ASSERT_TRUE(synthesiser.Speak(c.text, c.voice, samples, error)) << c.voice << error;
        const double seconds = static_cast<double>(samples.size() - 100) / rate;
        EXPECT_GT(seconds, 0.8) << c.voice;
        EXPECT_LT(seconds, 5.0) << c.voice;
        EXPECT_EQ(samples[99], 0.5f) << c.voice;
        const std::vector<float> spoken(samples.begin() + 100, samples.end());
        // Silence of the right length would pass the duration checks, so the speech must also have
        // some level.
        EXPECT_GT(Loudness(spoken), 0.01) << c.voice;
        for (float s : spoken)
            ASSERT_LE(std::fabs(s), 1.0f);
    }
}

TEST(EspeakSynthesiser, AVoiceItDoesNotHaveIsAnErrorThatNamesIt)
{
    CEspeakSynthesiser synthesiser;
    std::vector<float> samples;
    std::string error;
    EXPECT_FALSE(synthesiser.Speak("Hello there.", "xx-no-such-voice", samples, error));
    EXPECT_NE(error.find("xx-no-such-voice"), std::string::npos) << error;
    EXPECT_TRUE(samples.empty());
    // The engine is still good for the next text.
    EXPECT_FALSE(Spoken("Hello there.", "en").empty());
}

TEST(EspeakSynthesiser, TwoThreadsSpeakingAtOnceEachGetTheirOwnSpeech)
{
    const std::string english = "One sentence for the first thread to say, slowly and clearly.";
    const std::string french = "Une autre phrase pour le second fil, dite en français.";
    // Each text is first spoken with no other thread running, as the reference for the threaded
    // results. Both must have samples, because alike divides by their length and loudness.
    const std::vector<float> englishAlone = Spoken(english, "en");
    const std::vector<float> frenchAlone = Spoken(french, "fr");
    ASSERT_FALSE(englishAlone.empty());
    ASSERT_FALSE(frenchAlone.empty());

    // The engine varies its voice a little from one saying to the next, so the same text
    // comes out alike, not sample for sample the same.
    const auto alike = [](const std::vector<float>& a, const std::vector<float>& b)
    {
        const double lengths = static_cast<double>(a.size()) / static_cast<double>(b.size());
        return lengths > 0.97 && lengths < 1.03 && std::fabs(Loudness(a) / Loudness(b) - 1) < 0.05;
    };
    // The six places per language exist before the threads start, and each thread fills only its
    // own vector, so no lock is needed.
    std::vector<std::vector<float>> englishTimes(6), frenchTimes(6);
    std::thread first(
        [&]
        {
            for (auto& samples : englishTimes)
                samples = Spoken(english, "en");
        });
    std::thread second(
        [&]
        {
            for (auto& samples : frenchTimes)
                samples = Spoken(french, "fr");
        });
    first.join();
    second.join();
    for (std::size_t i = 0; i < englishTimes.size(); ++i)
    {
        // Read only after both joins. With a reference of 100000 samples, a result of 102000
        // passes at 1.02 and one of 104000 fails at 1.04.
        EXPECT_TRUE(alike(englishTimes[i], englishAlone)) << i;
        EXPECT_TRUE(alike(frenchTimes[i], frenchAlone)) << i;
    }
}
