#pragma once

#include "Card.h"
#include "FileWriteResult.h"

#include <string>
#include <vector>

/// The learner's cards, kept in a folder of the user's data folder: "cards.json" (the cards,
/// newest first) and "media/" (their clips). Every change is stored at once, in one step,
/// so a crash never leaves half a deck; a deck file the program cannot read is kept aside,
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
    /// when the new one has another name). The clip is already in the media folder.
    FileWriteResult Add(const Card& card);
    /// Deletes the card named `id` and its clip.
    FileWriteResult Remove(const std::string& id);

private:
    std::string m_folder;
    std::vector<Card> m_cards;
    ClipFormat m_format = ClipFormat::Opus;
};
