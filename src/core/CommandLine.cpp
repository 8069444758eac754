#include "CommandLine.h"

#include "LessonFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
/// The extensions a lesson's files may have: its script and its recording.
bool IsLessonFile(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::vector<std::string>& recordings = RecordingExtensions();
    return extension == ".lrc" || extension == ".srt" || extension == ".vtt" ||
           std::find(recordings.begin(), recordings.end(), extension) != recordings.end();
}
} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments,
                               const std::string& currentDir)
{
    CommandLine line;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    bool align = false;
    bool voiceGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--align")
            align = true;
        else if (!optionsEnded && argument == "--voice")
        {
            if (i + 1 == arguments.size() || arguments[i + 1].empty())
            {
                line.action = Action::Refused;
                line.problem = "vocarell: --voice needs a voice name, such as en-us or cmn";
                return line;
            }
            line.voice = arguments[++i];
            voiceGiven = true;
        }
        else if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && (argument == "--help" || argument == "-h"))
        {
            line.action = Action::Help;
            return line;
        }
        else if (!optionsEnded && (argument == "--version" || argument == "-v"))
        {
            line.action = Action::Version;
            return line;
        }
        else if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
        {
            line.action = Action::Refused;
            line.problem = "vocarell: unknown option " + argument;
            return line;
        }
        else
            paths.push_back(argument);
    }
    if (voiceGiven && !align)
    {
        line.action = Action::Refused;
        line.problem = "vocarell: --voice goes with --align";
        return line;
    }
    if (align)
    {
        if (paths.size() != 2)
        {
            line.action = Action::Refused;
            line.problem = "vocarell: --align needs a recording and its text: --align "
                           "RECORDING TEXTFILE";
            return line;
        }
        const auto absolute = [&](const std::string& given)
        {
            fs::path path(given);
            if (path.is_relative())
                path = fs::path(currentDir) / path;
            return path.lexically_normal().string();
        };
        line.action = Action::Align;
        line.recording = absolute(paths[0]);
        line.textFile = absolute(paths[1]);
        return line;
    }
    if (paths.empty())
        return line;
    if (paths.size() > 1)
    {
        line.action = Action::Refused;
        line.problem = "vocarell: one folder or lesson file at a time";
        return line;
    }

    line.given = paths[0];
    fs::path path(paths[0]);
    if (path.is_relative())
        path = fs::path(currentDir) / path;
    path = path.lexically_normal();
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
    {
        line.action = Action::Missing;
        return line;
    }
    line.path = path.string();
    if (fs::is_directory(status))
    {
        // "folder/" names the folder itself.
        line.folder = path.has_filename() ? path.string() : path.parent_path().string();
        return line;
    }
    if (!IsLessonFile(path))
    {
        line.action = Action::Refused;
        line.problem = "vocarell: " + paths[0] +
                       " is neither a lesson folder nor a lesson's "
                       "script (LRC, SRT, VTT) or recording";
        return line;
    }
    line.folder = path.parent_path().string();
    line.lesson = path.stem().string();
    return line;
}

std::string CommandLine::Usage()
{
    return "Usage: vocarell [FOLDER | LESSON.lrc | LESSON.srt | LESSON.vtt | LESSON.mp3]\n"
           "       vocarell --align RECORDING TEXTFILE [--voice VOICE]\n"
           "\n"
           "Vocarell, a click-to-read study player for language learners.\n"
           "\n"
           "  FOLDER        import this folder of lessons and open its first lesson\n"
           "  LESSON.lrc    import the lesson's folder and open this lesson\n"
           "                (.srt and .vtt subtitle scripts too)\n"
           "  LESSON.mp3    the same, named by its recording\n"
           "                (.m4a, .aac, .ogg, .opus, .flac and .wav too)\n"
           "  --align RECORDING TEXTFILE [--voice VOICE]\n"
           "                time the text's sentences against the recording's speech and\n"
           "                print the LRC script; VOICE is an espeak-ng voice (en-us, cmn,\n"
           "                ...), guessed from the text when not given\n"
           "  -h, --help    show this help and end\n"
           "  -v, --version show the version and end\n"
           "\n"
           "Environment:\n"
           "  VOCARELL_AUDIO=null   play without a sound device (lessons play silently)\n";
}
