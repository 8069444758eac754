#pragma once

#include <string>
#include <vector>

/// Speaks a text: the synthetic speech a lesson's text is timed against.
class ISpeechSynthesiser
{
public:
    virtual ~ISpeechSynthesiser() = default;

    /// The rate of the samples Speak() gives.
    virtual int SampleRate() const = 0;

    /// Speaks `text` with the voice named `voice` (a voice name as `espeak-ng --voices`
    /// lists them, such as "en-us" or "cmn"), appending mono samples, full scale ±1, to
    /// `samples`. May be called from any thread. False, with `error` in words fit for the
    /// learner, when the voice is missing or the synthesiser fails.
    virtual bool Speak(const std::string& text, const std::string& voice,
                       std::vector<float>& samples, std::string& error) = 0;
};
