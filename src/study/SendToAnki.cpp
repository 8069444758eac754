/*
 * Sends the requests one after another, with `problem` as the gate: each step runs only while it
 * is empty, and the first failure text becomes the result. Ask posts a request, judges the reply
 * and leaves it parsed in `answer`, which the following step may read, so the order of calls
 * matters. Only cards that pass the can-add question have their clips stored and their notes
 * added.
 */
#include "SendToAnki.h"

#include "AnkiConnectRequests.h"
#include "IHttpClient.h"

const char* const kAnkiNotConnected = "没有连接到 Anki：请打开 Anki 并安装 AnkiConnect 插件。";

namespace
{
/// Posts one request; "" when Anki did what it asked, else what the learner is told.
std::string Ask(IHttpClient& client, const std::string& request, const std::atomic<bool>& cancel,
                AnkiConnectAnswer& answer)
{
    const IHttpClient::Answer reply = client.Post("/", request, cancel);
    if (!reply.answered)
        return kAnkiNotConnected;
    answer = ReadAnkiConnectAnswer(reply.body);
    if (answer.ok)
        return "";
    // AnkiConnect's own error text is preferred; the HTTP status is told only when there is none.
    if (reply.status != 200 && answer.error.empty())
        return "发送到 Anki 失败：AnkiConnect 回答 HTTP " + std::to_string(reply.status) + "。";
    return "发送到 Anki 失败：" + answer.error;
}
} // namespace

std::string SendCardsToAnki(IHttpClient& client, const std::vector<Card>& cards,
                            const std::string& mediaFolder, const std::string& deckName,
                            const std::atomic<bool>& cancel)
{
    AnkiConnectAnswer answer;
    std::string problem = Ask(client, AnkiConnectCreateDeck(deckName), cancel, answer);
    if (problem.empty())
        problem = Ask(client, AnkiConnectModelNames(), cancel, answer);
    // `answer` still holds the model names here, so this test must come before the next Ask
    // overwrites it.
    if (problem.empty() && !AnkiConnectHasNoteType(answer))
        problem = Ask(client, AnkiConnectCreateModel(), cancel, answer);
    // The notes Anki has already are left out: a newer AnkiConnect refuses a whole batch
    // for one of them. An AnkiConnect that does not know the question gets every note.
    std::vector<Card> fresh;
    if (problem.empty() && !cancel)
    {
        const IHttpClient::Answer reply =
            client.Post("/", AnkiConnectCanAddNotes(cards, mediaFolder, deckName), cancel);
        // The body is still parsed after this, but a set problem stops every later request, so
        // what lands in `fresh` is then of no consequence.
        if (!reply.answered)
            problem = kAnkiNotConnected;
        const std::vector<bool> addable =
            AnkiConnectAddable(ReadAnkiConnectAnswer(reply.body), cards.size());
        for (std::size_t k = 0; k < cards.size(); ++k)
            if (addable[k])
                fresh.push_back(cards[k]);
    }
    int withoutAudio = 0;
    for (const Card& card : fresh)
    {
        if (!problem.empty() || cancel)
            break;
        const std::string store = AnkiConnectStoreClip(card, mediaFolder);
        // An empty request means there is no clip to store; the card's note is still sent and the
        // card is counted for the closing message.
        if (store.empty())
            ++withoutAudio;
        else
            problem = Ask(client, store, cancel, answer);
    }
    if (problem.empty() && !cancel && !fresh.empty())
        problem = Ask(client, AnkiConnectAddNotes(fresh, mediaFolder, deckName), cancel, answer);
    if (!problem.empty())
        return problem;
    // With no fresh cards no notes were sent and `answer` belongs to an earlier request, so it
    // must not be read for a count.
    const int added = fresh.empty() ? 0 : AnkiConnectNotesAdded(answer);
    std::string told = "已发送 " + std::to_string(added) + " 张卡片到 Anki 的“" + deckName + "”。";
    // Covers the cards left out beforehand and those the last request did not add: 10 cards with 7
    // added give 3.
    const int refused = static_cast<int>(cards.size()) - added;
    if (refused > 0)
        told += "其中 " + std::to_string(refused) + " 张 Anki 中已经有了，没有再加入。";
    if (withoutAudio > 0)
        told += std::to_string(withoutAudio) + " 张没有声音。";
    return told;
}
