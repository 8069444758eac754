/*
 * Builds a spoken test lesson: random sentences from a fixed word list are said by espeak-ng one
 * at a time, read back, trimmed to their loud part and joined with silence into one recording.
 * Sentence times are taken from the sample count of that recording as it grows, so they match what
 * is written. One temporary WAV is reused for each sentence and deleted after the last. The final
 * WAV and the LRC are written only once every sentence has been spoken.
 */
#include "SpokenLesson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace
{
const char* const kWords[] = {
    "morning", "station", "window", "yellow", "garden", "river",  "happy",  "little",  "market",
    "teacher", "summer",  "letter", "basket", "orange", "pencil", "doctor", "kitchen", "silver",
    "travel",  "family",  "bright", "quiet",  "gentle", "simple", "open",   "green",   "early",
    "bread",   "water",   "music",  "paper",  "table",  "street", "friend", "mother",  "father",
};

/// A sound synthesised as 16-bit mono samples.
struct Sound
{
    int rate = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t Le32(const std::string& bytes, std::size_t at)
{
    // Lowest byte first. Going through unsigned char keeps a byte of 0x80 or more from
    // sign-extending over the higher ones: 22 56 00 00 gives 0x5622, or 22050.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

/// The samples of a 16-bit mono WAV file as espeak-ng writes it.
Sound ReadWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Sound sound;
    // Chunks follow the 12-byte RIFF header, each led by a 4-byte id and a 4-byte size. A missing
    // or empty file never enters the loop, leaving rate 0 and no samples.
    for (std::size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id = bytes.substr(at, 4);
        std::size_t size = Le32(bytes, at + 4);
        if (id == "fmt ")
            sound.rate = static_cast<int>(Le32(bytes, at + 12));
        if (id == "data")
        {
            // espeak-ng writing to a file leaves the size open.
            size = std::min(size, bytes.size() - at - 8);
            sound.samples.resize(size / 2);
            std::memcpy(sound.samples.data(), bytes.data() + at + 8, sound.samples.size() * 2);
            break;
        }
        // Chunks are padded to an even length: a size of 5 moves on 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return sound;
}

void Put32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void WriteWav(const std::string& path, const Sound& sound)
{
    std::string out = "RIFF";
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    out += std::string("\x01\x00\x01\x00", 4); // PCM, mono
    Put32(out, static_cast<std::uint32_t>(sound.rate));
    Put32(out, static_cast<std::uint32_t>(sound.rate * 2));
    out += std::string("\x02\x00\x10\x00", 4); // 2 bytes a frame, 16 bits
    out += "data";
    Put32(out, dataBytes);
    out.append(reinterpret_cast<const char*>(sound.samples.data()), dataBytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
}

/// A sample this loud or louder is speech; the quieter ones at either end are trimmed.
constexpr int kSoundLevel = 200;

/// "[mm:ss.xx]" of a time, rounded to the tag's hundredths.
std::string LrcTag(double seconds, double& tagged)
{
    // 65.437 s becomes 6544 hundredths, the tag [01:05.44] and a `tagged` of 65.44, so callers
    // keep the time the file really states.
    const long centis = std::lround(seconds * 100);
    tagged = static_cast<double>(centis) / 100;
    char tag[32];
    std::snprintf(tag, sizeof tag, "[%02ld:%02ld.%02ld]", centis / 6000, centis / 100 % 60,
                  centis % 100);
    return tag;
}
} // namespace

std::string ShellWord(const std::string& text)
{
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

SpokenLesson MakeSpokenLesson(const std::string& folder, const std::string& name, int count,
                              unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wordCount(3, 7);
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
    std::uniform_int_distribution<int> pauseMs(150, 300);
    std::bernoulli_distribution late(0.5);

    SpokenLesson lesson;
    lesson.recordingPath = folder + "/" + name + ".wav";
    lesson.lrcPath = folder + "/" + name + ".lrc";
    Sound recording;
    std::string lrc = "[ti:" + name + "]\n";
    const std::string part = folder + "/" + name + ".part.wav";
    for (int k = 0; k < count; ++k)
    {
        std::string text;
        for (int w = wordCount(random); w > 0; --w)
            text += std::string(text.empty() ? "" : " ") + kWords[word(random)];
        text += ".";
        const std::string command = "espeak-ng -v en -s 170 -w " + ShellWord(part) + " " +
                                    ShellWord(text) + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
        {
            // ADD_FAILURE marks the test as failed without returning, so the function can still
            // hand back a lesson, holding the times gathered so far.
            ADD_FAILURE() << "espeak-ng failed: " << command;
            return lesson;
        }
        Sound sound = ReadWav(part);
        auto loud = [](std::int16_t s) { return std::abs(static_cast<int>(s)) >= kSoundLevel; };
        const auto first = std::find_if(sound.samples.begin(), sound.samples.end(), loud);
        // base() of the reverse hit points one past the last loud sample, so the range includes
        // it. With nothing loud, `first` is the end and `last` the beginning; no samples are added
        // and the sentence starts and ends at the same time.
        const auto last = std::find_if(sound.samples.rbegin(), sound.samples.rend(), loud).base();
        // Rate 0 marks the first sentence, whose rate then holds for the whole recording. Later
        // pauses are counted in it: 200 ms at 22050 Hz is 4410 samples.
        if (recording.rate == 0)
        {
            recording.rate = sound.rate;
            // Half a second of silence before the first sentence.
            recording.samples.assign(static_cast<std::size_t>(sound.rate / 2), 0);
        }
        else
            recording.samples.resize(
                recording.samples.size() +
                    static_cast<std::size_t>(pauseMs(random) * recording.rate / 1000),
                0);
        const double start = static_cast<double>(recording.samples.size()) / recording.rate;
        if (first < last)
            recording.samples.insert(recording.samples.end(), first, last);
        const double end = static_cast<double>(recording.samples.size()) / recording.rate;
        lesson.trueStarts.push_back(start);
        lesson.trueEnds.push_back(end);
        double tagged = 0;
        // The leading half second keeps an early first tag above zero: 0.5 - 0.3 gives [00:00.20].
        lrc += LrcTag(start + (late(random) ? 0.3 : -0.3), tagged) + text + "\n";
        lesson.lrcStarts.push_back(tagged);
    }
    // A second of silence after the last.
    recording.samples.resize(recording.samples.size() + static_cast<std::size_t>(recording.rate),
                             0);
    std::remove(part.c_str());
    WriteWav(lesson.recordingPath, recording);
    std::ofstream(lesson.lrcPath, std::ios::binary | std::ios::trunc) << lrc;
    return lesson;
}
