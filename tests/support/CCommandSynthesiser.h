/*
 * Speak runs the program through a shell, reads its whole WAV output from a pipe into memory and
 * walks the chunks: "fmt " gives the sample rate, "data" gives the sound, added to the end of the
 * caller's samples. The rate is kept in the object, so SampleRate answers 22050 until a Speak call
 * has read a header, and is best asked after speaking.
 */
#pragma once

// A synthesiser that runs the espeak-ng program for each text: the aligning side of tests,
// and the "other speakers" whose speech the tests time texts against.

#include "ISpeechSynthesiser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

class CCommandSynthesiser : public ISpeechSynthesiser
{
public:
    /// Speaks at `wordsPerMinute` (espeak-ng's -s).
    explicit CCommandSynthesiser(int wordsPerMinute = 175) : m_wordsPerMinute(wordsPerMinute) {}

    int SampleRate() const override { return m_rate; }

    bool Speak(const std::string& text, const std::string& voice, std::vector<float>& samples,
               std::string& error) override
    {
        const std::string command = "espeak-ng -v " + Quoted(voice) + " -s " +
                                    std::to_string(m_wordsPerMinute) + " --stdout " + Quoted(text) +
                                    " 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
        {
            error = "无法运行 espeak-ng";
            return false;
        }
        std::string bytes;
        char buffer[1 << 16];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            bytes.append(buffer, got);
        // The exit status is known only once the pipe is closed. 44 bytes is the size of a plain
        // WAV header.
        if (::pclose(pipe) != 0 || bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0)
        {
            error = "没有语音“" + voice + "”";
            return false;
        }
        // The chunks start after "RIFF", a size and "WAVE", 12 bytes in all; each has a name and a
        // size of 4 bytes each.
        for (std::size_t at = 12; at + 8 <= bytes.size();)
        {
            const std::string id = bytes.substr(at, 4);
            std::size_t size = Le32(bytes, at + 4);
            // The rate lies 4 bytes into the chunk's content, after the format and the channel
            // count.
            if (id == "fmt ")
                m_rate = static_cast<int>(Le32(bytes, at + 12));
            if (id == "data")
            {
                // espeak-ng writing to a pipe leaves the size open.
                size = std::min(size, bytes.size() - at - 8);
                // A last odd byte is left out: a size of 5 gives two samples.
                for (std::size_t k = 0; k + 1 < size; k += 2)
                {
                    std::int16_t sample;
                    std::memcpy(&sample, bytes.data() + at + 8 + k, 2);
                    samples.push_back(static_cast<float>(sample) / 32768.0f);
                }
                return true;
            }
            // Chunks are padded to an even length, so one of 5 bytes moves on by 8 + 5 + 1 = 14.
            at += 8 + size + (size & 1);
        }
        error = "espeak-ng 的输出无法读取";
        return false;
    }

private:
    static std::string Quoted(const std::string& text)
    {
        std::string quoted = "'";
        // A quote inside the text closes the string, adds an escaped quote and opens it again:
        // it's becomes 'it'\''s'.
        for (char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    static std::uint32_t Le32(const std::string& bytes, std::size_t at)
    {
        std::uint32_t value = 0;
        // Goes from the highest byte down: 22 56 00 00 in hex gives 0x5622, or 22050.
        for (int i = 3; i >= 0; --i)
            value =
                value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    }

    int m_wordsPerMinute;
    int m_rate = 22050;
};
