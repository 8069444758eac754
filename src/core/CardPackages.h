#pragma once

#include "Card.h"

#include <string>
#include <vector>

/// What writing cards out for another card program did.
struct CardExportResult
{
    bool ok = false;
    /// Why nothing was written, in words fit for the learner.
    std::string error;
    /// Cards written, and how many of them went without sound (no clip, or a clip missing).
    int cards = 0;
    int withoutAudio = 0;
};

/// Writes `cards` as an Anki package (".apkg") at `path`: a collection Anki 2.1 imports,
/// with a note type of fields Sentence, Translation, Note, Words, Audio and Source, one card
/// a note, in a deck named `deckName`, and the clips from `mediaFolder`. The package
/// appears whole or not at all; an existing file at `path` is replaced.
CardExportResult WriteAnkiPackage(const std::vector<Card>& cards, const std::string& mediaFolder,
                                  const std::string& deckName, const std::string& path);

/// Writes `cards` as tab-separated text, "cards.txt" in `folder`, with their clips copied
/// into "media/" beside it, for any card program that imports text. Made whole or not at
/// all, as far as the text goes.
CardExportResult WriteCardsText(const std::vector<Card>& cards, const std::string& mediaFolder,
                                const std::string& folder);
