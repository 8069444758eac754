#pragma once

#include "Card.h"

#include <string>
#include <vector>

/// The requests that put cards into a running Anki through its AnkiConnect add-on (the
/// JSON bodies of its protocol, version 6, to be posted to it one by one), and the reading
/// of its answers. Sending is the caller's; nothing here touches the network.
///
/// In order: AnkiConnectCreateDeck (an existing deck is kept), AnkiConnectModelNames and,
/// when its answer does not list the note type, AnkiConnectCreateModel; then
/// AnkiConnectCanAddNotes for the cards, then AnkiConnectStoreClip for each card Anki
/// does not have yet and AnkiConnectAddNotes for those cards. A card's
/// clip is sent and named in its note only when it is in the media folder, as a package
/// does.

/// `createDeck`: makes the deck `deckName` ("A::B" a deck inside another).
std::string AnkiConnectCreateDeck(const std::string& deckName);
/// `modelNames`: asks for the names of Anki's note types.
std::string AnkiConnectModelNames();
/// `createModel`: makes the note type of Vocarell's cards, the same as in a package.
std::string AnkiConnectCreateModel();
/// `storeMediaFile`: the clip of `card` from `mediaFolder`, as base64; "" when the card
/// has no clip there to send.
std::string AnkiConnectStoreClip(const Card& card, const std::string& mediaFolder);
/// `storeMediaFile`: `bytes` as the media file `name`.
std::string AnkiConnectStoreMedia(const std::string& name, const std::string& bytes);
/// `canAddNotes`: whether Anki would take each card's note, the same as AnkiConnectAddNotes
/// would send it. Newer AnkiConnect versions refuse a whole `addNotes` when one of its
/// notes is already in Anki, so the notes already there are left out first.
std::string AnkiConnectCanAddNotes(const std::vector<Card>& cards, const std::string& mediaFolder,
                                   const std::string& deckName);
/// `addNotes`: a note of the note type for each card, into `deckName`, duplicates refused
/// (Anki finds them by the first field, the sentence).
std::string AnkiConnectAddNotes(const std::vector<Card>& cards, const std::string& mediaFolder,
                                const std::string& deckName);

/// What AnkiConnect answered to one request.
struct AnkiConnectAnswer
{
    /// True when Anki did what was asked: the answer is `{"result": …, "error": null}`.
    bool ok = false;
    /// Why not, in words fit for the learner.
    std::string error;
    /// The answer's result, as JSON text ("null" when none).
    std::string result = "null";
};

/// Reads the text of AnkiConnect's answer. An answer with an error, or one that is not
/// AnkiConnect's shape (not JSON, no "result" and "error"), is a failure.
AnkiConnectAnswer ReadAnkiConnectAnswer(const std::string& text);

/// Whether the answer to AnkiConnectModelNames lists Vocarell's note type.
bool AnkiConnectHasNoteType(const AnkiConnectAnswer& answer);

/// For each of `count` cards, whether the answer to AnkiConnectCanAddNotes lets it be
/// added. An AnkiConnect too old to know the request, or any answer not a list of `count`,
/// lets every card be tried, and addNotes then refuses the duplicates one by one.
std::vector<bool> AnkiConnectAddable(const AnkiConnectAnswer& answer, std::size_t count);

/// How many notes the answer to AnkiConnectAddNotes says were added (a note refused has
/// null in place of its id); 0 for an answer that is not a list.
int AnkiConnectNotesAdded(const AnkiConnectAnswer& answer);
