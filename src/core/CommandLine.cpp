/*
 * Turns the program's arguments into one CommandLine that says what to run and on which paths.
 * Parse walks the arguments once, collecting options and bare paths, and only then checks which of
 * them go together, so their order on the line rarely matters. It then settles on aligning,
 * exporting cards through ExportLine, or opening a folder or lesson. Nothing is printed or thrown
 * for a bad line: the reason is returned in the result. The disk is asked only whether a path
 * exists and is a folder.
 */
#include "CommandLine.h"

#include "AsciiCase.h"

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
    // The extension keeps its dot and is lowered first, so "Unit1.LRC" counts as a script.
    const std::string extension = AsciiLowercase(path.extension().string());
    const std::vector<std::string>& recordings = RecordingExtensions();
    return extension == ".lrc" || extension == ".srt" || extension == ".vtt" ||
           std::find(recordings.begin(), recordings.end(), extension) != recordings.end();
}
/// `given` taken from `currentDir` when relative, normalised.
fs::path AbsolutePath(const std::string& given, const std::string& currentDir)
{
    fs::path path(given);
    if (path.is_relative())
        path = fs::path(currentDir) / path;
    // Normalising works on the text alone, so the path need not exist and links are not followed:
    // "../a/./b" from "/home/x" becomes "/home/a/b".
    return path.lexically_normal();
}

/// The options of --export-cards as they were given.
struct CardOptions
{
    bool exportCards = false;
    // An empty string in these three paths means the option was not given; Parse refuses empty
    // values, so the two cannot be confused.
    std::string source;
    std::string anki;
    std::string text;
    bool force = false;
    bool mp3 = false;
    /// Whether any of them was given.
    bool any = false;
};

/// The export: the lessons `options.source` names and where their cards go.
CommandLine ExportLine(const CardOptions& options, const std::string& currentDir)
{
    CommandLine line;
    // Set ahead of the checks so that both early returns carry it; it is replaced once the options
    // are known to fit together.
    line.action = CommandLine::Action::Refused;
    if (!options.exportCards)
    {
        line.problem = "vocarell: --apkg, --tsv, --force and --mp3 go with --export-cards";
        return line;
    }
    // The two sides are equal when both outputs were given or neither was, so exactly one gets
    // past here.
    if (options.anki.empty() == options.text.empty())
    {
        line.problem = "vocarell: --export-cards needs either --apkg OUT.apkg or --tsv DIR";
        return line;
    }
    line.action = CommandLine::Action::ExportCards;
    line.given = options.source;
    line.cardsFormat = options.anki.empty() ? CommandLine::CardsFormat::Text
                                            : CommandLine::CardsFormat::AnkiPackage;
    fs::path output = AbsolutePath(options.anki.empty() ? options.text : options.anki, currentDir);
    // A closing slash survives normalising and leaves an empty file name, so "/home/x/out/" is cut
    // to "/home/x/out".
    line.output = output.has_filename() ? output.string() : output.parent_path().string();
    line.force = options.force;
    line.mp3 = options.mp3;
    const fs::path path = AbsolutePath(options.source, currentDir);
    line.path = path.string();
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // From here on a bad source sets the problem but leaves the action as ExportCards, with the
    // folder empty. A caller has to look at the problem as well as the action. A status that
    // cannot be read counts as a missing path.
    if (error || !fs::exists(status))
        line.problem = "vocarell: " + options.source + " does not exist";
    else if (fs::is_directory(status))
        line.folder = path.has_filename() ? path.string() : path.parent_path().string();
    else if (!IsLessonFile(path))
        line.problem = "vocarell: " + options.source +
                       " is neither a lesson folder nor a lesson's script (LRC, SRT, VTT) or "
                       "recording";
    else
    {
        // A script and its recording lead to the same lesson: "/a/unit1.srt" and "/a/unit1.mp3"
        // both give folder "/a" and lesson "unit1".
        line.folder = path.parent_path().string();
        line.lesson = path.stem().string();
    }
    return line;
}
} // namespace

// The first argument that is wrong, or that asks for help or the version, ends the walk at once,
// so what follows it is not looked at.
CommandLine CommandLine::Parse(const std::vector<std::string>& arguments,
                               const std::string& currentDir)
{
    CommandLine line;
    std::vector<std::string> paths;
    CardOptions cards;
    // Set by "--"; every later argument is then a path, which lets a file whose name starts with a
    // dash be given.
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
            // The count is tested first, since the next argument may not exist. A value is taken
            // as it stands, even with a leading dash.
            if (i + 1 == arguments.size() || arguments[i + 1].empty())
            {
                line.action = Action::Refused;
                line.problem = "vocarell: --voice needs a voice name, such as en-us or cmn";
                return line;
            }
            // Stepping the index past the value keeps the next round from reading it as a path. If
            // the option is repeated, the last value stays.
            line.voice = arguments[++i];
            voiceGiven = true;
        }
        else if (!optionsEnded &&
                 (argument == "--export-cards" || argument == "--apkg" || argument == "--tsv"))
        {
            if (i + 1 == arguments.size() || arguments[i + 1].empty())
            {
                line.action = Action::Refused;
                line.problem = "vocarell: " + argument + " needs a path";
                return line;
            }
            // The conditional below picks which of the three strings is assigned to.
            const std::string& value = arguments[++i];
            (argument == "--export-cards" ? cards.source
             : argument == "--apkg"       ? cards.anki
                                          : cards.text) = value;
            // Once seen, --export-cards stays set when --apkg or --tsv follows. Those two alone
            // set only the flag below, which lets ExportLine refuse them with its own message.
            cards.exportCards = cards.exportCards || argument == "--export-cards";
            cards.any = true;
        }
        else if (!optionsEnded && (argument == "--force" || argument == "--mp3"))
        {
            (argument == "--force" ? cards.force : cards.mp3) = true;
            cards.any = true;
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
            // A lone "-" does not come here; it is taken as a path.
            line.action = Action::Refused;
            line.problem = "vocarell: unknown option " + argument;
            return line;
        }
        else
            paths.push_back(argument);
    }
    // These checks wait until the walk is over, so "--apkg x --align" and "--align --apkg x" are
    // refused alike.
    if (align && cards.any)
    {
        line.action = Action::Refused;
        line.problem = "vocarell: --align and --export-cards are two runs";
        return line;
    }
    // A flag of its own records that the option was given, so the test does not depend on what the
    // voice holds by default.
    if (voiceGiven && !align)
    {
        line.action = Action::Refused;
        line.problem = "vocarell: --voice goes with --align";
        return line;
    }
    if (align)
    {
        // Order counts here: the recording comes first, then the text.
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
        // Both paths are made absolute but not looked up, so a missing file is left for whoever
        // opens it.
        line.action = Action::Align;
        line.recording = absolute(paths[0]);
        line.textFile = absolute(paths[1]);
        return line;
    }
    if (cards.any)
    {
        // A bare path would be a second source beside the one --export-cards already took.
        if (!paths.empty())
        {
            line.action = Action::Refused;
            line.problem = "vocarell: --export-cards takes its lessons from its own PATH only";
            return line;
        }
        return ExportLine(cards, currentDir);
    }
    // With no arguments the result goes back as it was constructed, with the default action.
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
        // The path stays empty in this case; what the user typed is still held in given.
        line.action = Action::Missing;
        return line;
    }
    line.path = path.string();
    // For a folder or a lesson file the action keeps its default, and an empty lesson tells the
    // caller that a whole folder was named.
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
    // Only the last extension is dropped: "unit1.part2.mp3" gives the lesson "unit1.part2".
    line.lesson = path.stem().string();
    return line;
}

std::string CommandLine::Usage()
{
    // This text is written by hand apart from Parse, so an option added or changed there has to be
    // changed here too.
    return "Usage: vocarell [FOLDER | LESSON.lrc | LESSON.srt | LESSON.vtt | LESSON.mp3]\n"
           "       vocarell --align RECORDING TEXTFILE [--voice VOICE]\n"
           "       vocarell --export-cards PATH (--apkg OUT.apkg | --tsv DIR) [--force] [--mp3]\n"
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
           "Cards, with no window:\n"
           "  --export-cards PATH --apkg OUT.apkg\n"
           "                make a card of every sentence of the lesson PATH names (its\n"
           "                script or recording), or of every lesson of the folder PATH,\n"
           "                each with its clip, and write them as an Anki package\n"
           "  --export-cards PATH --tsv DIR\n"
           "                the same as tab-separated text, DIR/cards.txt, with the clips\n"
           "                in DIR/media\n"
           "  --force       replace an existing OUT.apkg or DIR\n"
           "  --mp3         make the clips MP3 rather than Opus in Ogg\n"
           "\n"
           "Environment:\n"
           "  VOCARELL_AUDIO=null   play without a sound device (lessons play silently)\n";
}
