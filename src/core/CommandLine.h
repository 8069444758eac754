#pragma once

#include <string>
#include <vector>

/// What the program was asked to do from its command line.
struct CommandLine
{
    enum class Action
    {
        Run,     ///< start; with `folder`, import it and open a lesson of it
        Help,    ///< print the usage and end
        Version, ///< print the version and end
        Refused, ///< print `problem` and the usage, and end unsuccessfully
        Missing, ///< the path names nothing: say so in a box, and end unsuccessfully
        Align,   ///< time `textFile` against `recording`, print the LRC and end; no window
        /// make cards of every sentence of the lessons `path` names (`folder`, and `lesson`
        /// when it names one) and write them to `output`, with no window; a `problem` is a
        /// path that names no lesson
        ExportCards,
    };
    /// What --export-cards writes: an Anki package (--apkg) or a text folder (--tsv).
    enum class CardsFormat
    {
        AnkiPackage,
        Text,
    };
    Action action = Action::Run;
    /// The lesson folder to import, absolute; empty for a plain start.
    std::string folder;
    /// The lesson to open in it (its file name without extension); empty for the first.
    std::string lesson;
    /// The path as given, for messages.
    std::string given;
    /// The path, absolute and normalised, that names the same folder or lesson from
    /// anywhere; empty for a plain start.
    std::string path;
    std::string problem;
    /// For Align: the recording and its text, absolute, and the voice ("" to guess it).
    std::string recording;
    std::string textFile;
    std::string voice;
    /// --export-cards: the format, where it goes (absolute), whether an existing one may be
    /// replaced (--force), and whether clips are MP3 rather than Opus in Ogg (--mp3).
    CardsFormat cardsFormat = CardsFormat::AnkiPackage;
    std::string output;
    bool force = false;
    bool mp3 = false;

    /// Reads the arguments after the program name. A relative path is taken from
    /// `currentDir`.
    static CommandLine Parse(const std::vector<std::string>& arguments,
                             const std::string& currentDir);

    /// The text --help prints.
    static std::string Usage();
};
