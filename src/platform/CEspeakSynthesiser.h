#pragma once

#include "ISpeechSynthesiser.h"

/// Speaks with the espeak-ng library. The library keeps one engine for the whole process,
/// so every instance shares it and one Speak() runs at a time.
class CEspeakSynthesiser : public ISpeechSynthesiser
{
public:
    /// Speaks at `wordsPerMinute` (espeak-ng's own pace by default). The engine is started
    /// at the first use, not here.
    explicit CEspeakSynthesiser(int wordsPerMinute = kNormalWordsPerMinute)
        : m_wordsPerMinute(wordsPerMinute)
    {
    }

    /// The engine's rate (22050 Hz with the standard voices); 0 when it cannot start.
    int SampleRate() const override;

    bool Speak(const std::string& text, const std::string& voice, std::vector<float>& samples,
               std::string& error) override;

    static constexpr int kNormalWordsPerMinute = 175;

private:
    int m_wordsPerMinute;
};
