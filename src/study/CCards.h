#pragma once

#include "CCardDeck.h"
#include "Card.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class CClickToReadEngine;
class CCommandTable;
class CCardsDialog;
class COpenLesson;
class COutputWnd;
class CWorker;
class IAudioDecoder;
class IAudioEncoder;
class IGuiThread;
class IHttpClient;
class IPlayer;
class wxWindow;

/// The parts of the program cards are made from.
struct CardsParts
{
    CCommandTable& commands;
    CClickToReadEngine& engine;
    /// The lesson's player: the recording's duration, and it halts while a clip plays.
    IPlayer& player;
    COpenLesson& lesson;
    /// The translation and the new words as the learner keeps them.
    COutputWnd& notes;
    /// The dialog and the questions open over it.
    wxWindow* parent;
    std::shared_ptr<IGuiThread> gui;
    /// Runs work once no call to the lesson page is under way.
    std::function<void(std::function<void()>)> post;
    /// Shows a message in the status bar; "" gives the bar back.
    std::function<void(const std::string&)> status;
};

/// What cards are kept, cut, played and sent with. Each is made when first needed.
struct CardsServices
{
    /// The deck's folder.
    std::string folder;
    /// One for each use, on a worker's thread.
    std::function<std::unique_ptr<IAudioDecoder>()> decoder;
    std::function<std::unique_ptr<IAudioEncoder>()> encoder;
    /// Plays a card's clip: a player of its own, so the lesson stays loaded.
    std::function<std::unique_ptr<IPlayer>()> clipPlayer;
    /// Talks to AnkiConnect; on a worker's thread.
    std::function<std::unique_ptr<IHttpClient>()> anki;
    /// Asks where to write an Anki package, and which folder to write the text form to;
    /// "" when the learner cancels.
    std::function<std::string()> choosePackagePath;
    std::function<std::string()> chooseTextFolder;
};

/// Flash cards: "加入卡片" makes a card of the current sentence, its clip cut on a worker
/// from the range the player plays; "卡片" shows the deck in a dialog of its own, where a
/// card's clip plays, a card is deleted, and the deck is exported as an Anki package or as
/// text, or sent to a running Anki through AnkiConnect. The deck opens at its first use.
class CCards
{
public:
    CCards(const CardsParts& parts, CardsServices services);
    ~CCards();

    CCards(const CCards&) = delete;
    CCards& operator=(const CCards&) = delete;

    /// The program's own: the deck in the user's data folder, FFmpeg's decoder and encoder,
    /// a player of its own, AnkiConnect on this computer, and file dialogs over `parent`.
    static CardsServices ProgramServices(wxWindow* parent);
    /// Replaces the services; before the deck's first use.
    void UseServices(CardsServices services);

    /// "加入卡片"
    void AddCurrentSentence();
    /// "卡片"
    void ShowDialog();

    /// The deck, opened at the first call.
    CCardDeck& Deck();
    /// Whether cards are being cut or the deck written out or sent.
    bool IsBusy() const;

    // What the dialog asks for.
    void PlayClip(const std::string& id);
    void StopClip();
    /// Asks, then deletes the card and its clip.
    void Delete(const std::string& id);
    void ExportPackage();
    void ExportText();
    void SendToAnki();
    void SetFormat(CCardDeck::ClipFormat format);

    /// The clip player, once a clip has played.
    IPlayer* ClipPlayer() const { return m_clipPlayer.get(); }

private:
    /// Cuts the next waiting card's clip, when no cutting is under way.
    void CutNext();
    void Added(Card card, const std::string& soundError);
    /// Runs `work` (a job on the deck's cards that tells what it did) on the export worker.
    void RunJob(const std::string& starting,
                std::function<std::string(const std::atomic<bool>&)> work);
    /// Shows the deck as it is now in the dialog, when it is there.
    void ShowDeck();
    void Tell(const std::string& text);

    CardsParts m_parts;
    CardsServices m_services;
    CCardDeck m_deck;
    bool m_deckOpen = false;
    /// Cards waiting for their clips, the first one being cut.
    std::deque<Card> m_waiting;
    std::unique_ptr<CWorker> m_cutter;
    std::unique_ptr<CWorker> m_jobs;
    std::unique_ptr<IPlayer> m_clipPlayer;
};
