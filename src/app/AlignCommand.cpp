/*
 * Times a text against a recording and writes the resulting script to standard output. Problems go
 * to standard error with exit status 1, which keeps messages out of a redirected script.
 */
#include "AlignCommand.h"

#include "CEspeakSynthesiser.h"
#include "CFFmpegDecoder.h"
#include "CommandLine.h"
#include "LessonTextTiming.h"
#include "LyricText.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

int RunAlignCommand(const CommandLine& line)
{
    const auto fail = [](const std::string& problem)
    {
        std::fprintf(stderr, "vocarell: %s\n", problem.c_str());
        return 1;
    };
    std::error_code error;
    // With the error code passed, a path that cannot be examined gives false instead of throwing.
    if (!std::filesystem::is_regular_file(line.recording, error))
        return fail(line.recording + ": no such recording");
    // The text is read as a script is: any Unicode form, or the legacy code page.
    const TextReadResult text = ReadLyricText(line.textFile);
    if (!text.ok)
        return fail(line.textFile + ": " + text.error);
    CFFmpegDecoder decoder;
    CEspeakSynthesiser synthesiser;
    const std::atomic<bool> cancel{false};
    const LessonTextTiming timing =
        TimeLessonText(line.recording, text.text, line.voice, decoder, synthesiser, {}, cancel);
    if (!timing.ok)
        return fail(timing.error);
    std::fwrite(timing.lrc.data(), 1, timing.lrc.size(), stdout);
    // Flushed before returning, as a write failing at exit would come too late to change the
    // status.
    return std::fflush(stdout) == 0 ? 0 : fail("the script could not be written out");
}
