#pragma once

// A text read aloud sentence by sentence by espeak-ng voices, with seeded pauses between
// the sentences and white noise over it all: a recording where each sentence's start is
// known, made by other speakers than the one a text is aligned with.

#include "CCommandSynthesiser.h"
#include "CEnvelopeBuilder.h"
#include "SpeechPauses.h"
#include "SpeechResampling.h"
#include "TextAlignment.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

struct ReadAloudLesson
{
    int sampleRate = 16000;
    std::vector<float> samples;
    /// Where each sentence's speech starts, seconds.
    std::vector<double> starts;
    /// The pauses the pause finder sees in it.
    std::vector<SpeechPause> pauses;
};

/// One way a sentence is read: the voice (as espeak-ng names it) and its words a minute.
struct Reader
{
    std::string voice;
    int wordsPerMinute = 175;
};

/// `sentences` read by `readers` in turn, at 16 kHz, with a pause before each sentence of
/// 0.05 to 1.2 s (a fifth of them under 150 ms; the first sentence after 0.5 s), and white
/// noise `snrDb` below the speech's level (none when 0). Empty samples when espeak-ng fails.
/// `Synthesiser` speaks, made with a reader's words a minute.
template <class Synthesiser = CCommandSynthesiser>
ReadAloudLesson MakeReadAloudLesson(const std::vector<std::string>& sentences,
                                    const std::vector<Reader>& readers, unsigned seed, double snrDb)
{
    ReadAloudLesson lesson;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> longPause(0.15, 1.2), shortPause(0.05, 0.15);
    std::bernoulli_distribution isShort(0.2);
    double speechEnergy = 0;
    std::size_t speechSamples = 0;
    for (std::size_t k = 0; k < sentences.size(); ++k)
    {
        const Reader& reader = readers[k % readers.size()];
        Synthesiser synthesiser(reader.wordsPerMinute);
        std::vector<float> spoken;
        std::string error;
        if (!synthesiser.Speak(sentences[k], reader.voice, spoken, error))
            return {};
        spoken = ResampledSpeech(spoken, synthesiser.SampleRate(), lesson.sampleRate);
        auto loud = [](float s) { return std::fabs(s) >= 0.006f; };
        const auto first = std::find_if(spoken.begin(), spoken.end(), loud);
        const auto last = std::find_if(spoken.rbegin(), spoken.rend(), loud).base();
        const double pause = k == 0            ? 0.5
                             : isShort(random) ? shortPause(random)
                                               : longPause(random);
        lesson.samples.resize(
            lesson.samples.size() + static_cast<std::size_t>(pause * lesson.sampleRate), 0.0f);
        lesson.starts.push_back(static_cast<double>(lesson.samples.size()) / lesson.sampleRate);
        for (auto s = first; s < last; ++s)
        {
            speechEnergy += double(*s) * *s;
            ++speechSamples;
        }
        if (first < last)
            lesson.samples.insert(lesson.samples.end(), first, last);
    }
    lesson.samples.resize(lesson.samples.size() + static_cast<std::size_t>(lesson.sampleRate),
                          0.0f);
    if (snrDb > 0 && speechSamples > 0)
    {
        const double level = std::sqrt(speechEnergy / static_cast<double>(speechSamples));
        std::normal_distribution<float> noise(
            0.0f, static_cast<float>(level * std::pow(10.0, -snrDb / 20)));
        for (float& s : lesson.samples)
            s += noise(random);
    }
    CEnvelopeBuilder envelope(lesson.sampleRate, 0.01);
    envelope.Add(lesson.samples.data(), lesson.samples.size());
    envelope.Finish();
    lesson.pauses = FindSpeechPauses(envelope.Levels(), envelope.FrameSeconds());
    return lesson;
}

/// The recording of `lesson` as the aligner reads it, decoded in pieces.
inline SpeechToAlign SpeechOf(const ReadAloudLesson& lesson)
{
    SpeechToAlign speech;
    speech.sampleRate = lesson.sampleRate;
    speech.duration = static_cast<double>(lesson.samples.size()) / lesson.sampleRate;
    speech.pauses = lesson.pauses;
    speech.decode =
        [&lesson](const std::function<void(const float*, std::size_t)>& sink, std::string&)
    {
        for (std::size_t at = 0; at < lesson.samples.size(); at += 4096)
            sink(lesson.samples.data() + at,
                 std::min<std::size_t>(4096, lesson.samples.size() - at));
        return true;
    };
    return speech;
}
