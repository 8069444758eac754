/*
 * Checks the command line and the output path, collects the lesson titles, and turns each lesson
 * into cards whose clips land in a shared temporary folder. The gathered cards then go to the
 * package or text writer together with that folder, so the folder has to live until the writer
 * returns. A lesson that cannot be read is reported and adds no cards, while a recording that
 * cannot be decoded still leaves its cards, only without audio.
 */
#include "CardExportCommand.h"

#include "CFFmpegDecoder.h"
#include "CFFmpegEncoder.h"
#include "CardClips.h"
#include "CardPackages.h"
#include "CommandLine.h"
#include "LessonCards.h"
#include "LessonFolder.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/// A folder for the clips while they wait to go into the package, removed with them.
class CClipFolder
{
public:
    CClipFolder()
    {
        std::error_code error;
        std::string name = (fs::temp_directory_path(error) / "vocarell-cards-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs a mutable string; on
        // failure m_path stays empty, which the caller tests.
        if (::mkdtemp(name.data()))
            m_path = name;
    }
    ~CClipFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    CClipFolder(const CClipFolder&) = delete;
    CClipFolder& operator=(const CClipFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "vocarell: %s\n", message.c_str());
    return 1;
}

/// Whether `output` may be written: it does not exist (a text folder: or is empty), or
/// --force allows replacing it.
bool MayWrite(const CommandLine& line, std::string& problem)
{
    std::error_code error;
    // The link itself is examined, not its target: a dangling link counts as existing, and a link
    // to a folder does not count as a folder.
    const fs::file_status status = fs::symlink_status(line.output, error);
    if (!fs::exists(status))
        return true;
    if (line.cardsFormat == CommandLine::CardsFormat::Text && fs::is_directory(status) &&
        fs::is_empty(line.output, error))
        return true;
    // The two mismatches of kind are refused before --force is looked at, so forcing never puts a
    // folder in place of a file or a package in place of a folder.
    if (line.cardsFormat == CommandLine::CardsFormat::Text && !fs::is_directory(status))
    {
        problem = line.output + " exists and is no folder";
        return false;
    }
    if (line.cardsFormat == CommandLine::CardsFormat::AnkiPackage && fs::is_directory(status))
    {
        problem = line.output + " is a folder";
        return false;
    }
    if (line.force)
        return true;
    problem = line.output + " exists already; give --force to replace it";
    return false;
}

/// The cards of one lesson with their clips cut into `clips`; counts the recordings that
/// could not be decoded.
std::vector<Card> LessonWithClips(const std::string& folder, const std::string& title,
                                  const std::string& clips, const std::string& extension,
                                  int& undecoded)
{
    LessonCards lesson = ReadLessonCards(folder, title);
    for (const std::string& warning : lesson.warnings)
        std::fprintf(stderr, "vocarell: %s\n", warning.c_str());
    if (!lesson.ok)
    {
        std::fprintf(stderr, "vocarell: %s: %s\n", lesson.script.c_str(), lesson.error.c_str());
        return {};
    }
    // One request per card, in card order: result.made[i] is read for lesson.cards[i] below.
    std::vector<ClipRequest> requests;
    for (const Card& card : lesson.cards)
        requests.push_back({card.range, clips + "/" + card.id + extension});
    CFFmpegDecoder decoder;
    // The clips only pass through a temporary folder on their way into the package, which
    // is flushed to disk as a whole.
    CFFmpegEncoder encoder(nullptr, CFFmpegEncoder::ClipOptions(false));
    // Nothing sets this flag; it only satisfies CutClips, and the export runs to its end.
    const std::atomic<bool> cancel{false};
    const ClipsResult result = CutClips(decoder, encoder, lesson.recording, requests, cancel);
    if (!result.decoded && !lesson.cards.empty())
    {
        ++undecoded;
        std::fprintf(stderr, "vocarell: %s cannot be decoded (%s): its %zu cards have no audio\n",
                     lesson.recording.c_str(), result.error.c_str(), lesson.cards.size());
    }
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (std::size_t i = 0; i < lesson.cards.size(); ++i)
    {
        Card& card = lesson.cards[i];
        // The player stops at the recording's end too.
        if (result.duration > 0)
        {
            // With a recording of 60.0 s, a card from 58.0 to 61.5 becomes 58.0 to 60.0, and one
            // lying wholly past the end shrinks to 60.0 to 60.0. A duration of 0 leaves the ranges
            // as they were read.
            card.range.start = std::min(card.range.start, result.duration);
            card.range.end = std::min(card.range.end, result.duration);
        }
        card.added = now;
        // The bare file name is stored, relative to the clip folder that the writers receive
        // separately.
        if (result.made[i])
            card.audio = card.id + extension;
    }
    // A member of a local is not moved implicitly on return, so without std::move the whole vector
    // would be copied.
    return std::move(lesson.cards);
}
} // namespace

int RunCardExport(const CommandLine& line)
{
    if (!line.problem.empty())
    {
        std::fprintf(stderr, "%s\n", line.problem.c_str());
        return 1;
    }
    std::string problem;
    // Asked before any decoding, so a refused output path costs no work.
    if (!MayWrite(line, problem))
        return Fail(problem);
    std::vector<std::string> titles;
    if (!line.lesson.empty())
        titles.push_back(line.lesson);
    else
        titles = ListLessonFolder(line.folder).titles;
    if (titles.empty())
        return Fail(line.given + " holds no lessons (LRC, SRT or VTT scripts)");
    // Declared at function level so that the clips outlast the writing below; each later return
    // removes them.
    CClipFolder clips;
    if (clips.Path().empty())
        return Fail("cannot make a temporary folder for the clips");

    const std::string extension = line.mp3 ? ".mp3" : ".ogg";
    std::vector<Card> cards;
    int undecoded = 0;
    for (const std::string& title : titles)
    {
        // A lesson that failed gives an empty vector here, and the loop goes on with the next
        // title.
        std::vector<Card> lesson =
            LessonWithClips(line.folder, title, clips.Path(), extension, undecoded);
        cards.insert(cards.end(), std::make_move_iterator(lesson.begin()),
                     std::make_move_iterator(lesson.end()));
    }
    if (cards.empty())
        return Fail(line.given + " gives no sentences to make cards of");

    const std::string deckName = line.lesson.empty() ? FolderDisplayName(line.folder) : line.lesson;
    const CardExportResult written =
        line.cardsFormat == CommandLine::CardsFormat::AnkiPackage
            ? WriteAnkiPackage(cards, clips.Path(), deckName, line.output)
            : WriteCardsText(cards, clips.Path(), line.output);
    if (!written.ok)
        return Fail("cannot write " + line.output + ": " + written.error);
    std::printf("vocarell: %d cards, %d without audio, written to %s\n", written.cards,
                written.withoutAudio, line.output.c_str());
    // Undecoded recordings are only mentioned: the export was written, so the status stays 0.
    if (undecoded > 0)
        std::printf("vocarell: %d recording%s could not be decoded\n", undecoded,
                    undecoded == 1 ? "" : "s");
    return 0;
}
