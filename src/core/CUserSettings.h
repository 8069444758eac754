#pragma once

#include <string>
#include <vector>

/// The learner's settings as they travel between the configuration file (through the
/// page) and the program. While the program runs they live in one CSettingsModel.
struct CUserSettings
{
    int repeatCound = 3;     ///< plays per sentence
    bool autoNext = true;    ///< go on to the next sentence after the last play
    int span = 0;            ///< pause after each play, milliseconds
    bool autoPlay = true;    ///< a selected sentence plays without a click
    bool comparison = false; ///< bilingual display
    int bgColor = 0;         ///< 1 grey, anything else white
    int volume = 100;        ///< player volume
    int contentFont = 20;    ///< text size of the lesson page
    int annotationFont = 20; ///< font height of the notes editors
    int helpCode = 1;        ///< number of the next usage tip
    int isAutoShowHelp = 1;  ///< 1 shows a usage tip after start
    bool isAllMate = true;   ///< whole-word matching of the find tool
    /// The speed of each pass as the learner wrote it ("0.75,1,1.25"); "" leaves every
    /// pass to the speed slider. Kept as text, so that a list that does not read is kept.
    std::string passSpeeds;
    /// The pause after each pass as tenths of how long it sounded; 0 keeps `span`.
    int pauseFactorTenths = 0;
    /// The most all takes of the learner's voice may take together, megabytes.
    int takesLimitMb = kDefaultTakesLimitMb;
    /// The espeak-ng voice a lesson's text is timed in ("en-us", "cmn+f3"); "" takes the
    /// one the text's writing suggests.
    std::string speechVoice;
    /// A folder of the learner's dictionaries (StarDict or dictd), looked in besides the
    /// system's; "" for none.
    std::string dictionaryFolder;

    static constexpr int kDefaultTakesLimitMb = 500;
    static constexpr int kMostTakesLimitMb = 1000000;

    /// Reads the values the page reports, in the order RepeatCound, AutoNext, Span,
    /// AutoPlay, Comparison, BgColor, Volume, ContentFont, AnnotationFont, HelpCode,
    /// IsAutoShowHelp, IsAllMate, PassSpeeds, PauseFactor, TakesLimit, SpeechVoice,
    /// DictionaryFolder. Missing values, and a takes limit that is no number from 1 on, keep their
    /// defaults.
    static CUserSettings FromReport(const std::vector<std::string>& values);

    /// The volume as far as the slider goes.
    static constexpr int kMaxVolume = 100;
    /// The notes font height that stands for one no font can have.
    static constexpr int kDefaultAnnotationFont = 20;

    /// The values as the configuration keeps them: what the learner sees of them. A
    /// volume beyond the slider is kept as the slider shows it, and a notes font height
    /// no font can have as the height the notes are shown in.
    CUserSettings AsStored() const;

    /// The settings string the page stores: RepeatCound, AutoNext, Span, AutoPlay,
    /// Comparison, BgColor, the lesson key, Volume, ContentFont, AnnotationFont, HelpCode,
    /// IsAutoShowHelp, IsAllMate, PassSpeeds, PauseFactor, TakesLimit, SpeechVoice and
    /// DictionaryFolder joined by "?". The lesson key, the speeds, the voice and the folder are
    /// escaped, so that a "?" in a folder name, a title or a list cannot shift the values after it.
    std::string SettingsString(const std::string& lessonKey) const;
};

/// The folder string the page stores: each path, escaped, followed by "?".
std::string FolderString(const std::vector<std::string>& paths);
