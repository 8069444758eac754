/*
 * Makes a flash card of the lesson's current sentence, and plays, deletes, exports and sends the
 * cards in the deck. New cards queue in m_waiting: CutNext has the front card's clip cut on the
 * m_cutter worker, and Added takes the card off the queue, stores it and starts the next. Exports
 * and sending go through RunJob on a second worker, m_jobs, with copies of the cards. Deck() opens
 * the deck at first use, so code that reads m_deck directly relies on an earlier Deck() call.
 * Outcomes reach the status bar and the dialog through Tell.
 */
#include "CCards.h"

#include "AppDir.h"
#include "CCardsDialog.h"
#include "CClickToReadEngine.h"
#include "CCommandTable.h"
#include "CFFmpegDecoder.h"
#include "CFFmpegEncoder.h"
#include "CLoopbackHttpClient.h"
#include "CMessageBox.h"
#include "COpenLesson.h"
#include "COutputWnd.h"
#include "CWMPPlayer4.h"
#include "CWorker.h"
#include "CardClips.h"
#include "CardOfSentence.h"
#include "CardPackages.h"
#include "CommandIds.h"
#include "IAudioDecoder.h"
#include "IAudioEncoder.h"
#include "IHttpClient.h"
#include "IPlayer.h"
#include "SendToAnki.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/string.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
/// The deck's name in an exported package and in Anki.
const char* const kDeckName = "Vocarell";
/// How much of a sentence the status bar shows.
constexpr std::size_t kShortLength = 24;

/// The first line of `text`, cut short for the status bar.
std::string Short(const std::string& text)
{
    // Without a line break find gives npos, and substr then takes the whole text.
    wxString line = wxString::FromUTF8(text.substr(0, text.find('\n')));
    line.Trim();
    // Length is counted on the wxString, not the UTF-8 bytes, so a multi-byte character is not
    // split. A line of 25 characters becomes 24 and the ellipsis.
    if (line.length() > kShortLength)
        line = line.Left(kShortLength) + wxString::FromUTF8("…");
    return line.utf8_string();
}

/// The cards dialog when it is there, else `parent`: what a question opens over.
wxWindow* DialogParent(wxWindow* parent)
{
    // A closed dialog still exists but is hidden, so its being there is not enough to open a
    // question over it.
    CCardsDialog* dialog = CardsDialogInstance();
    return dialog && dialog->IsShown() ? static_cast<wxWindow*>(dialog) : parent;
}

// Seconds since the Unix epoch, the form in which the cards dialog turns Card::added into a date.
std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// What cutting a card's clip did: the card, with its clip's name when it got one.
struct CutCard
{
    Card card;
    // Why the card has no clip; empty when the clip was made.
    std::string error;
};

/// How many cards an export wrote, and how many went without sound.
std::string ExportedText(const CardExportResult& result, const std::string& where)
{
    std::string text = "已导出 " + std::to_string(result.cards) + " 张卡片到“" + where + "”。";
    if (result.withoutAudio > 0)
        text += "其中 " + std::to_string(result.withoutAudio) + " 张没有声音。";
    return text;
}
} // namespace

// The workers are built from m_parts, which must therefore stay declared before them. With two
// workers, a long export does not hold up the cutting of new cards.
CCards::CCards(const CardsParts& parts, CardsServices services)
    : m_parts(parts), m_services(std::move(services)),
      m_cutter(std::make_unique<CWorker>(m_parts.gui, m_parts.post)),
      m_jobs(std::make_unique<CWorker>(m_parts.gui, m_parts.post))
{
    m_parts.commands.Add(
        ID_ADD_CARD, [this] { AddCurrentSentence(); }, [this] { return m_parts.lesson.IsOpen(); });
    m_parts.commands.Add(ID_CARDS, [this] { ShowDialog(); });
}

CardsServices CCards::ProgramServices(wxWindow* parent)
{
    CardsServices services;
    services.folder = GetCardsDir();
    services.decoder = [] { return std::make_unique<CFFmpegDecoder>(); };
    services.encoder = []
    { return std::make_unique<CFFmpegEncoder>(nullptr, CFFmpegEncoder::ClipOptions(true)); };
    services.clipPlayer = [] { return std::make_unique<CWMPPlayer4>(); };
    services.anki = [] { return std::make_unique<CLoopbackHttpClient>(); };
    // DialogParent is asked at each call, so the question opens over whichever window is in front
    // then. Cancelling gives "", on which the export methods stop.
    services.choosePackagePath = [parent]
    {
        wxFileDialog dialog(DialogParent(parent), wxString::FromUTF8("导出 Anki 包"), "",
                            "Vocarell.apkg", wxString::FromUTF8("Anki 包 (*.apkg)|*.apkg"),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
    };
    services.chooseTextFolder = [parent]
    {
        wxDirDialog dialog(DialogParent(parent), wxString::FromUTF8("选择导出文本的文件夹"));
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
    };
    return services;
}

CCards::~CCards()
{
    // The dialog's actions hold `this`, and the dialog would otherwise live as long as its parent
    // window. Deleting it here keeps a button from calling into a destroyed CCards; with no dialog
    // this deletes null, which does nothing.
    delete CardsDialogInstance();
}

void CCards::UseServices(CardsServices services)
{
    // Deck() reads the folder once and the clip player is kept once made, so services replaced
    // after that would not reach either.
    m_services = std::move(services);
}

CCardDeck& CCards::Deck()
{
    if (!m_deckOpen)
    {
        // Set before opening, so a failed open is reported once and later calls go on with the
        // deck as it stands.
        m_deckOpen = true;
        const std::string problem = m_deck.Open(m_services.folder);
        if (!problem.empty())
            CMessageBox::Notice(wxString::FromUTF8(problem), m_parts.parent);
    }
    return m_deck;
}

bool CCards::IsBusy() const
{
    // A card stays in m_waiting until Added, so the queue alone also covers a cut under way.
    return !m_waiting.empty() || m_jobs->IsRunning();
}

void CCards::AddCurrentSentence()
{
    COpenLesson& lesson = m_parts.lesson;
    const CRun* current = m_parts.engine.CurrentSentence();
    const CLessonSentences::Sentence* sentence = nullptr;
    // The engine's run is matched to a lesson sentence by its start time.
    if (lesson.IsOpen() && current)
        for (const CLessonSentences::Sentence& each : lesson.Sentences().Sentences())
            if (each.time == current->m_startText)
                sentence = &each;
    if (!sentence)
    {
        Tell("请先点选要加入卡片的句子。");
        return;
    }
    // The note as the learner has just typed it, not as it was when the sentence was chosen.
    m_parts.engine.StoreAnnotation();
    CardLesson from;
    from.lesson = lesson.Title();
    // Only the last part of the path is kept: "lessons/Unit 1" gives "Unit 1".
    from.folder = fs::path(lesson.FolderPath()).filename().string();
    // A lesson whose recording cannot be played still names its cards by a file of its own.
    from.recording = lesson.RecordingPath().empty() ? lesson.ScriptPath() : lesson.RecordingPath();
    from.duration = lesson.RecordingPath().empty() ? kDurationNotKnown : m_parts.player.Duration();
    from.newWords = m_parts.notes.NewWordsText();
    // The translation as the learner keeps it now, shown or not.
    from.translation = m_parts.notes.TranslationText();
    Card card;
    if (!CardOfSentence(lesson.Sentences(), *sentence, from, card))
    {
        Tell("请先点选要加入卡片的句子。");
        return;
    }
    // Unlike from.recording, this never falls back to the script: it stays empty without a
    // recording, which CutNext takes as the sign to store the card without sound.
    card.recording = lesson.RecordingPath();
    card.added = Now();
    // Called for its effect: CutNext and Added use m_deck directly and need it opened.
    Deck();
    m_waiting.push_back(std::move(card));
    // A size of 1 means the queue was empty, so nothing is being cut. A second card added
    // meanwhile makes it 2 and just waits; Added gets to it through CutNext.
    if (m_waiting.size() == 1)
        CutNext();
}

void CCards::CutNext()
{
    if (m_waiting.empty())
        return;
    // Copied but not removed: while it is at the front, AddCurrentSentence starts no second cut.
    const Card card = m_waiting.front();
    // Added calls CutNext again, so a run of cards without recordings is stored by these two
    // calling each other, one card leaving the queue each time.
    if (card.recording.empty())
    {
        Added(card, "找不到或无法播放录音文件");
        return;
    }
    // Worked out here, so that the worker need not touch m_deck.
    const std::string path = (fs::path(m_deck.MediaFolder()) / m_deck.ClipName(card.id)).string();
    // The first function runs on the worker and captures copies only, not `this`; the second gets
    // its result and may use the members.
    m_cutter->Run(
        [card, path, decoder = m_services.decoder,
         encoder = m_services.encoder](const CWorker::Context& context)
        {
            CutCard cut{card, {}};
            std::unique_ptr<IAudioDecoder> reader = decoder();
            std::unique_ptr<IAudioEncoder> writer = encoder();
            const ClipsResult result =
                CutClips(*reader, *writer, card.recording, {ClipRequest{card.range, path}},
                         context.StopFlag());
            // Decoding is judged first, then the one clip asked for; `made` may be empty, so that
            // is tested before its first element. A fixed text stands in for a missing reason,
            // because Added takes an empty error as success.
            if (!result.decoded)
                cut.error = result.error.empty() ? "录音无法解码" : result.error;
            else if (result.made.empty() || !result.made[0])
                cut.error = result.error.empty() ? "无法写入声音文件" : result.error;
            else
                cut.card.audio = fs::path(path).filename().string();
            return cut;
        },
        [this](CutCard cut) { Added(std::move(cut.card), cut.error); });
}

void CCards::Added(Card card, const std::string& soundError)
{
    // The card must leave the queue before CutNext below, which would otherwise cut the same one
    // again.
    m_waiting.pop_front();
    // A card is stored even when its clip failed; soundError only changes the message. A failure
    // to save is told in preference to it, and the queue moves on either way.
    const FileWriteResult stored = m_deck.Add(card);
    if (!stored.ok)
        Tell("无法保存卡片：" + stored.error);
    else if (!soundError.empty())
        Tell("已加入卡片，但没有声音（" + soundError + "）：" + Short(card.sentence));
    else
        Tell("已加入卡片：" + Short(card.sentence));
    ShowDeck();
    CutNext();
}

void CCards::ShowDialog()
{
    // These functions fill CardsDialogActions by position and must keep its order of declaration;
    // the last is `closed`, which silences a playing clip.
    CCardsDialog& dialog = ShowCardsDialog(
        m_parts.parent,
        CardsDialogActions{
            [this](const std::string& id) { PlayClip(id); },
            [this](const std::string& id) { Delete(id); }, [this] { ExportPackage(); },
            [this] { ExportText(); }, [this] { SendToAnki(); },
            [this](CCardDeck::ClipFormat format) { SetFormat(format); }, [this] { StopClip(); }});
    Deck();
    // A dialog just created starts as not busy, though a job may already be running.
    dialog.SetBusy(m_jobs->IsRunning());
    ShowDeck();
}

void CCards::ShowDeck()
{
    if (CCardsDialog* dialog = CardsDialogInstance())
        dialog->ShowCards(m_deck.Cards(), m_deck.Format());
}

void CCards::PlayClip(const std::string& id)
{
    const auto& cards = Deck().Cards();
    const auto card =
        std::find_if(cards.begin(), cards.end(), [&](const Card& each) { return each.id == id; });
    // An id that matches no card is ignored.
    if (card == cards.end())
        return;
    const std::string path = m_deck.ClipPath(*card);
    std::error_code error;
    // The deck may name a clip whose file is gone. With the error_code a failed check counts as no
    // file instead of throwing.
    if (path.empty() || !fs::is_regular_file(path, error))
    {
        Tell("这张卡片没有声音。");
        return;
    }
    // The clip has the sound to itself: the lesson halts where it is.
    m_parts.engine.StopPlay();
    if (!m_clipPlayer)
        m_clipPlayer = m_services.clipPlayer();
    m_clipPlayer->LoadMedia(path);
    // A clip that did not load is recognised by having no positive duration.
    if (m_clipPlayer->Duration() <= 0)
    {
        Tell("无法播放“" + path + "”。");
        return;
    }
    m_clipPlayer->Play();
    // Clears a message left by an earlier action.
    Tell("");
}

void CCards::StopClip()
{
    if (m_clipPlayer)
        m_clipPlayer->Stop();
}

void CCards::Delete(const std::string& id)
{
    // The dialog passes "" when no row is selected.
    if (id.empty())
        return;
    const int answer = CMessageBox::Show(wxString::FromUTF8("删除这张卡片吗？删除后无法恢复。"),
                                         CMessageBox::AppTitle(), wxYES_NO | wxICON_QUESTION,
                                         DialogParent(m_parts.parent));
    if (answer != wxYES)
        return;
    // A clip that plays is let go before its file is.
    StopClip();
    const FileWriteResult removed = Deck().Remove(id);
    Tell(removed.ok ? "已删除卡片。" : "无法删除卡片：" + removed.error);
    ShowDeck();
}

void CCards::SetFormat(CCardDeck::ClipFormat format)
{
    // Choosing the format already set writes nothing.
    if (Deck().Format() == format)
        return;
    const FileWriteResult stored = m_deck.SetFormat(format);
    if (!stored.ok)
        Tell("无法保存卡片：" + stored.error);
    // Shown after a failure too, so that the dialog's choice returns to the format the deck really
    // has.
    ShowDeck();
}

void CCards::RunJob(const std::string& starting,
                    std::function<std::string(const std::atomic<bool>&)> work)
{
    // One job at a time: a request made during another is dropped, not queued.
    if (m_jobs->IsRunning())
        return;
    Tell(starting);
    if (CCardsDialog* dialog = CardsDialogInstance())
        dialog->SetBusy(true);
    // `work` runs on the worker, so it must not use the deck or the dialog; the text it returns is
    // shown by the second function.
    m_jobs->Run([work](const CWorker::Context& context) { return work(context.StopFlag()); },
                [this](std::string told)
                {
                    // Looked up again, since the dialog may have gone while the job ran.
                    if (CCardsDialog* dialog = CardsDialogInstance())
                        dialog->SetBusy(false);
                    Tell(told);
                });
}

void CCards::ExportPackage()
{
    // Deck() opens the deck here, which lets the lines below use m_deck.
    if (Deck().Cards().empty() || !m_services.choosePackagePath)
        return;
    const std::string path = m_services.choosePackagePath();
    if (path.empty())
        return;
    // The job gets its own copy of the cards, so cards can be added or deleted while it writes.
    RunJob("正在导出 Anki 包…",
           [cards = m_deck.Cards(), media = m_deck.MediaFolder(), path](const std::atomic<bool>&)
           {
               const CardExportResult result = WriteAnkiPackage(cards, media, kDeckName, path);
               return result.ok ? ExportedText(result, path) : "无法导出 Anki 包：" + result.error;
           });
}

void CCards::ExportText()
{
    if (Deck().Cards().empty() || !m_services.chooseTextFolder)
        return;
    const std::string folder = m_services.chooseTextFolder();
    if (folder.empty())
        return;
    RunJob("正在导出文本…",
           [cards = m_deck.Cards(), media = m_deck.MediaFolder(), folder](const std::atomic<bool>&)
           {
               const CardExportResult result = WriteCardsText(cards, media, folder);
               // The learner chose only a folder, so the message names the text file in it.
               return result.ok ? ExportedText(result, (fs::path(folder) / "cards.txt").string())
                                : "无法导出文本：" + result.error;
           });
}

void CCards::SendToAnki()
{
    if (Deck().Cards().empty())
        return;
    RunJob("正在发送到 Anki…",
           [cards = m_deck.Cards(), media = m_deck.MediaFolder(),
            anki = m_services.anki](const std::atomic<bool>& cancel)
           {
               // Made inside the job, so the client lives and dies on the worker's thread.
               std::unique_ptr<IHttpClient> client = anki();
               return SendCardsToAnki(*client, cards, media, kDeckName, cancel);
           });
}

void CCards::Tell(const std::string& text)
{
    if (m_parts.status)
        m_parts.status(text);
    if (CCardsDialog* dialog = CardsDialogInstance())
        dialog->SetStatus(text);
}
