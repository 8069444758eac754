/*
 * Answers word look-ups and speaks words without holding up the window. Each job is a pair of
 * functions given to a worker: the first uses only what it captured, never this object's members,
 * and the second takes its result to the page, the player or the status bar. Opening ahead and
 * looking up share one Shelf, whose mutex puts them in order. CurrentShelf decides which shelf a
 * job gets, and the job's shared pointer keeps that shelf alive even after another has replaced
 * it.
 */
#include "CDictionaryLookUp.h"

#include "CCommandTable.h"
#include "CDictionaryShelf.h"
#include "CLessonPage.h"
#include "COpenLesson.h"
#include "COutputWnd.h"
#include "CSettingsModel.h"
#include "CWorker.h"
#include "CommandIds.h"
#include "DictionaryHtml.h"
#include "ISpeechSynthesiser.h"
#include "ITakePlayer.h"
#include "IWordStemmer.h"
#include "VoiceForText.h"
#include "WordForms.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace
{
/// A look-up superseded by a newer one is let go at once: the newer one waits for the
/// shelf, not the learner.
constexpr std::chrono::milliseconds kLookUpStopWait{0};

// Carries all the reply needs out of the locked section, so that the reply never has to wait for
// the shelf.
struct Found
{
    DictionaryLookup lookup;
    std::size_t dictionaries = 0;
    std::vector<std::string> damaged;
};

// An empty error means the samples can be played.
struct Spoken
{
    std::vector<float> samples;
    int sampleRate = 0;
    std::string error;
};

std::string NoDictionaryMessage(const std::vector<DictionaryFolder>& folders)
{
    std::string message =
        "没有找到词典。安装 Debian 的词典软件包即可离线查词，如英语的 dict-gcide 和 "
        "dict-wn（sudo apt install dict-gcide dict-wn），其他语言的 dict-freedict-…，"
        "或 StarDict 词典 stardict-czech、stardict-xmlittre；也可以把 StarDict 词典"
        "（.ifo、.idx、.dict）或 dictd 词典（.index、.dict）放进这些文件夹：";
    for (const DictionaryFolder& folder : folders)
        message += "\n" + folder.path.u8string();
    return message + "\n或在“设置”中选择“词典文件夹”。";
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator)
{
    // The separator goes in only once something precedes it: "a" and "b" give "a；b", a single part
    // stays as it is.
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : separator) + part;
    return joined;
}
} // namespace

/// The dictionaries and the stemmer, used by one look-up thread at a time: a look-up let go
/// may still be running when the next starts, and a shelf is for one thread.
struct CDictionaryLookUp::Shelf
{
    explicit Shelf(std::vector<DictionaryFolder> folders) : shelf(std::move(folders)) {}

    std::mutex mutex;
    CDictionaryShelf shelf;
    std::function<std::unique_ptr<IWordStemmer>()> makeStemmer;
    std::unique_ptr<IWordStemmer> stemmer;
    // Records the attempt, not its success: when the maker gives null, it is not asked again for
    // this shelf.
    bool stemmerMade = false;

    /// Under the lock: the stemmer, made at its first use.
    IWordStemmer* Stemmer()
    {
        if (!stemmerMade && makeStemmer)
            stemmer = makeStemmer();
        stemmerMade = true;
        return stemmer.get();
    }
};

CDictionaryLookUp::CDictionaryLookUp(const DictionaryLookUpParts& parts,
                                     DictionaryServices services)
    : m_parts(parts), m_services(std::move(services)),
      m_opener(std::make_unique<CWorker>(parts.gui, parts.post)),
      m_lookUps(std::make_unique<CWorker>(parts.gui, parts.post, kLookUpStopWait)),
      m_speaker(std::make_unique<CWorker>(parts.gui, parts.post))
{
    m_parts.commands.Add(
        ID_LOOK_UP_DICTIONARY, [this] { m_parts.page.LookUpSelection(); },
        [this] { return m_parts.selected(); });
    // This runs for every rendered lesson, so a changed folder setting is picked up here as well
    // as at the next look-up.
    m_parts.lesson.WhenRendered([this] { OpenAhead(); });
}

CDictionaryLookUp::~CDictionaryLookUp()
{
    if (m_takePlayer)
        m_takePlayer->Stop();
}

void CDictionaryLookUp::UseFolders(std::vector<DictionaryFolder> folders)
{
    m_chosenFolders = std::move(folders);
    // A flag of its own lets an empty list count as a choice; testing the list for emptiness would
    // bring the search folders back.
    m_foldersChosen = true;
}

void CDictionaryLookUp::UseSound(std::function<std::unique_ptr<ITakePlayer>()> takePlayer)
{
    // Speak makes a player only when there is none, so the old one has to go for the new maker to
    // be used.
    m_takePlayer.reset();
    m_services.takePlayer = std::move(takePlayer);
}

bool CDictionaryLookUp::IsBusy() const
{
    return m_opener->IsRunning() || m_lookUps->IsRunning() || m_speaker->IsRunning();
}

std::shared_ptr<CDictionaryLookUp::Shelf> CDictionaryLookUp::CurrentShelf()
{
    std::vector<DictionaryFolder> folders =
        m_foldersChosen
            ? m_chosenFolders
            : (m_services.folders ? m_services.folders(m_parts.settings.Values().dictionaryFolder)
                                  : std::vector<DictionaryFolder>{});
    const auto same =
        [](const std::vector<DictionaryFolder>& a, const std::vector<DictionaryFolder>& b)
    {
        // Order counts: the same two folders swapped are a different list and get a new shelf.
        if (a.size() != b.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k].path != b[k].path || a[k].format != b[k].format)
                return false;
        return true;
    };
    if (!m_shelf || !same(folders, m_folders))
    {
        // Copied before the list is moved into the shelf; the next comparison and the message for
        // missing dictionaries read this copy.
        m_folders = folders;
        m_shelf = std::make_shared<Shelf>(std::move(folders));
        m_shelf->makeStemmer = m_services.stemmer;
    }
    return m_shelf;
}

void CDictionaryLookUp::OpenAhead()
{
    // Skipping loses nothing, since a look-up opens its shelf itself.
    if (m_opener->IsRunning())
        return;
    const std::shared_ptr<Shelf> shelf = CurrentShelf();
    m_opener->Run(
        [shelf](const CWorker::Context&)
        {
            // A look-up that starts meanwhile waits for this lock on its own thread, then finds
            // the shelf opened and the stemmer made.
            std::lock_guard<std::mutex> lock(shelf->mutex);
            shelf->shelf.Open();
            shelf->Stemmer();
            return shelf->shelf.TakeNewlyDamaged();
        },
        [this](std::vector<std::string> damaged) { TellDamaged(damaged); });
}

void CDictionaryLookUp::TellDamaged(const std::vector<std::string>& damaged)
{
    if (!damaged.empty() && m_parts.status)
        m_parts.status("已跳过损坏的词典：" + Joined(damaged, "；"));
}

void CDictionaryLookUp::LookUpWord(const std::string& word, const std::string& place)
{
    const std::shared_ptr<Shelf> shelf = CurrentShelf();
    m_lookUps->Run(
        [shelf, word](const CWorker::Context&)
        {
            std::lock_guard<std::mutex> lock(shelf->mutex);
            Found found;
            const std::vector<std::string> forms = WordFormsToTry(word, shelf->Stemmer());
            // Needed here too: the look-up may be the first user of a shelf just made for changed
            // folders.
            shelf->shelf.Open();
            // A word that yields no forms leaves the look-up empty and is answered like a word not
            // found.
            if (!forms.empty())
                found.lookup = shelf->shelf.LookUp(forms);
            // Counted after opening, so that the reply can tell a machine without dictionaries
            // from a word that is in none of them.
            found.dictionaries = shelf->shelf.DictionaryCount();
            found.damaged = shelf->shelf.TakeNewlyDamaged();
            return found;
        },
        [this, word, place](Found found)
        {
            TellDamaged(found.damaged);
            nlohmann::json entries = nlohmann::json::array();
            for (const DictionaryEntry& entry : found.lookup.entries)
                entries.push_back(
                    {{"dictionary", entry.dictionary},
                     {"headword", entry.headword},
                     {"text", entry.isHtml ? SanitisedDictionaryHtml(entry.text) : entry.text},
                     {"html", entry.isHtml}});
            std::string message;
            // Tested first, because without dictionaries the entries are empty as well and the
            // other message would mislead.
            if (found.dictionaries == 0)
                message = NoDictionaryMessage(m_folders);
            else if (entries.empty())
                message = "词典里没有“" + word + "”。";
            // Dictionary text may hold invalid UTF-8, on which dump would throw by default; the
            // replace handler puts replacement characters there.
            const std::string answer = nlohmann::json{
                {"word", word},
                {"form", found.lookup.form},
                {"entries", entries},
                {"message",
                 message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            m_parts.page.ShowDictionary(answer, place);
            if (onShown)
                onShown(answer);
        });
}

void CDictionaryLookUp::AddNewWord(const std::string& form)
{
    if (!m_parts.lesson.IsOpen())
        return;
    const std::string list = m_parts.notes.NewWordsText();
    const std::string entry = m_parts.page.AddNewWord(form, list);
    // An empty entry means the page has nothing to add, and the list stays untouched.
    if (entry.empty())
        return;
    // One entry a line, as marking the selection adds it.
    m_parts.notes.SetNewWordsText(list.empty() ? entry : list + "\n" + entry);
}

void CDictionaryLookUp::Speak(const std::string& word)
{
    if (!m_services.synthesiser)
        return;
    // The settings are read here, before the worker starts, which then gets only the finished
    // voice name. Without a chosen voice, the word's own text decides.
    const std::string chosen = m_parts.settings.Values().speechVoice;
    const std::string voice = chosen.empty() ? VoiceForText(word) : chosen;
    m_speaker->Run(
        [make = m_services.synthesiser, word, voice](const CWorker::Context&)
        {
            Spoken spoken;
            // Made, used and destroyed within this one job, so no synthesiser is shared between
            // threads.
            const std::unique_ptr<ISpeechSynthesiser> synthesiser = make();
            spoken.sampleRate = synthesiser->SampleRate();
            // A failure without a reason gets a general message, since the reply takes an empty
            // error for success.
            if (!synthesiser->Speak(word, voice, spoken.samples, spoken.error) &&
                spoken.error.empty())
                spoken.error = "无法朗读。";
            return spoken;
        },
        [this](Spoken spoken)
        {
            // Play is handed the same variable, so a failure in either step ends in the one status
            // message below.
            std::string error = spoken.error;
            if (error.empty())
            {
                if (!m_takePlayer && m_services.takePlayer)
                    m_takePlayer = m_services.takePlayer();
                // Without a player the word stays silent and no message is shown; the next word
                // tries to make one again.
                if (!m_takePlayer)
                    return;
                m_takePlayer->Play(spoken.samples, spoken.sampleRate, {}, error);
            }
            if (!error.empty() && m_parts.status)
                m_parts.status(error);
        });
}
