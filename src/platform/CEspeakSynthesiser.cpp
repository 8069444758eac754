#include "CEspeakSynthesiser.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace
{
/// The library's one engine, and the lock that keeps two threads from using it at once.
struct EspeakEngine
{
    std::mutex lock;
    bool started = false;
    int sampleRate = 0;
};

EspeakEngine& Engine()
{
    static EspeakEngine engine;
    return engine;
}

/// Where the samples of the text being spoken go; set only under the engine's lock, as one
/// text is spoken at a time.
std::vector<float>* g_speakingInto = nullptr;

int TakeSamples(short* wave, int count, espeak_EVENT*)
{
    if (!wave || count <= 0 || !g_speakingInto)
        return 0;
    g_speakingInto->insert(g_speakingInto->end(), wave, wave + count);
    return 0;
}

/// Starts the engine once, under the engine's lock; false when it cannot start (its data
/// is missing).
bool StartLocked(EspeakEngine& engine)
{
    if (engine.started)
        return engine.sampleRate > 0;
    engine.started = true;
    // Synchronous: espeak_Synth returns once the whole text is spoken into the callback. A
    // failure must not end the program, as the library would by default.
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        return false;
    espeak_SetSynthCallback(TakeSamples);
    engine.sampleRate = rate;
    return true;
}
} // namespace

int CEspeakSynthesiser::SampleRate() const
{
    EspeakEngine& engine = Engine();
    std::lock_guard<std::mutex> hold(engine.lock);
    return StartLocked(engine) ? engine.sampleRate : 0;
}

bool CEspeakSynthesiser::Speak(const std::string& text, const std::string& voice,
                               std::vector<float>& samples, std::string& error)
{
    EspeakEngine& engine = Engine();
    std::lock_guard<std::mutex> hold(engine.lock);
    if (!StartLocked(engine))
    {
        error = "无法启动语音合成 espeak-ng（请安装 espeak-ng-data）";
        return false;
    }
    if (voice.empty() || espeak_SetVoiceByName(voice.c_str()) != EE_OK)
    {
        error = "espeak-ng 没有语音“" + voice + "”";
        return false;
    }
    if (text.empty())
        return true;
    espeak_SetParameter(espeakRATE, m_wordsPerMinute, 0);
    const std::size_t first = samples.size();
    g_speakingInto = &samples;
    const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    g_speakingInto = nullptr;
    // The engine gives 16-bit samples; they are scaled to full scale ±1 in place.
    for (std::size_t i = first; i < samples.size(); ++i)
        samples[i] /= 32768.0f;
    if (result != EE_OK)
    {
        error = "espeak-ng 无法朗读这段文字";
        return false;
    }
    return true;
}
