#pragma once

#include "Card.h"

#include <atomic>
#include <string>
#include <vector>

class IHttpClient;

/// What the learner is told when nothing answers on AnkiConnect's port.
extern const char* const kAnkiNotConnected;

/// Puts `cards` into a running Anki through its AnkiConnect add-on, one request at a time
/// in AnkiConnect's order: the deck `deckName` and, when Anki lacks it, the cards' note
/// type; each card's clip from `mediaFolder`; then the notes. Stops at the first request
/// that gets no answer or an error. Returns what the learner is told. Runs on a worker's
/// thread.
std::string SendCardsToAnki(IHttpClient& client, const std::vector<Card>& cards,
                            const std::string& mediaFolder, const std::string& deckName,
                            const std::atomic<bool>& cancel);
