#pragma once

#include "Card.h"
#include "FileWriteResult.h"

#include <map>
#include <string>
#include <vector>

/// The learner's cards, kept in a folder of the user's data folder: "cards.json" (the cards,
/// newest first) and "media/" (their clips). Every change is stored at once, in one step,
/// so a crash never leaves half a deck, and a change that cannot be stored is not made (the
/// deck shown is the deck on disk); a deck file the program cannot read is kept aside,
/// never written over.
class CCardDeck
{
public:
    /// The clip formats a card can be given.
    enum class ClipFormat
    {
        Opus, ///< Opus in Ogg, ".ogg"
        Mp3,  ///< ".mp3"
    };

    /// Opens the deck kept in `folder`, making the folder when it is missing. Returns ""
    /// or, when the deck file could not be used and was set aside, what the learner should
    /// be told (the deck then starts empty).
    std::string Open(const std::string& folder);

    /// The cards, newest first.
    const std::vector<Card>& Cards() const { return m_cards; }
    /// The folder the clips are kept in.
    std::string MediaFolder() const;
    /// The full path of `card`'s clip; "" when it has none.
    std::string ClipPath(const Card& card) const;
    /// The file name a clip of the card named `id` takes in the format chosen.
    std::string ClipName(const std::string& id) const;

    /// The format new clips are made in; stored with the deck.
    ClipFormat Format() const { return m_format; }
    FileWriteResult SetFormat(ClipFormat format);

    /// Adds `card` as the newest. A card of the same name is replaced (its old clip removed
    /// when the new one has another name). The clip is already in the media folder. When
    /// the deck cannot be stored the cards stay as they were and the new clip is removed,
    /// unless a card kept uses it.
    FileWriteResult Add(const Card& card);
    /// Deletes the card named `id` and its clip.
    FileWriteResult Remove(const std::string& id);

private:
    /// Writes the deck as `cards` in `format`; true when it is on disk.
    FileWriteResult Store(const std::vector<Card>& cards, ClipFormat format) const;
    /// Removes the clip `name` unless a card uses it.
    void RemoveClipIfUnused(const std::string& name) const;

    std::string m_folder;
    std::vector<Card> m_cards;
    ClipFormat m_format = ClipFormat::Opus;
    /// Set when a deck file that could not be read could not be set aside either: it is
    /// never written over.
    bool m_keepFile = false;
    /// What a deck file held beyond what this program knows (a later version's fields),
    /// kept as JSON text so that storing the deck does not drop it: the file's own, and
    /// each card's by its name.
    std::string m_extraFields;
    std::map<std::string, std::string> m_extraCardFields;
};
