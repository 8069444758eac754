#pragma once

// The espeak-ng library speaking a text, as the program's own synthesiser does it, for the
// aligner's figures (the espeak-ng program costs a process a sentence, which an hour's
// text would be timed by instead of the aligner), and for the benchmark's own readers at
// other speeds.

#include "ISpeechSynthesiser.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>
#include <string>
#include <vector>

class CEspeakLibrarySynthesiser : public ISpeechSynthesiser
{
public:
    /// Speaks at `wordsPerMinute`.
    explicit CEspeakLibrarySynthesiser(int wordsPerMinute = 175) : m_wordsPerMinute(wordsPerMinute)
    {
    }

    int SampleRate() const override { return Engine().rate; }

    bool Speak(const std::string& text, const std::string& voice, std::vector<float>& samples,
               std::string& error) override
    {
        EngineState& engine = Engine();
        std::lock_guard<std::mutex> lock(engine.mutex);
        if (engine.rate <= 0)
        {
            error = "无法启动 espeak-ng";
            return false;
        }
        if (espeak_SetVoiceByName(voice.c_str()) != EE_OK)
        {
            error = "没有语音“" + voice + "”";
            return false;
        }
        espeak_SetParameter(espeakRATE, m_wordsPerMinute, 0);
        engine.out = &samples;
        const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                                 espeakCHARS_UTF8, nullptr, nullptr);
        engine.out = nullptr;
        if (result != EE_OK)
        {
            error = "espeak-ng 无法朗读";
            return false;
        }
        return true;
    }

private:
    struct EngineState
    {
        std::mutex mutex;
        int rate = 0;
        std::vector<float>* out = nullptr;
    };

    static EngineState& Engine()
    {
        static EngineState* engine = []
        {
            auto* state = new EngineState;
            state->rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
            espeak_SetSynthCallback(&Collect);
            return state;
        }();
        return *engine;
    }

    static int Collect(short* wave, int count, espeak_EVENT*)
    {
        std::vector<float>* out = Engine().out;
        if (out && wave)
            for (int k = 0; k < count; ++k)
                out->push_back(static_cast<float>(wave[k]) / 32768.0f);
        return 0;
    }

    int m_wordsPerMinute;
};
