#pragma once

#include "Card.h"

#include <string>
#include <vector>

/// The note type Vocarell's cards take in Anki, the same in a package and through
/// AnkiConnect, so that cards sent either way land in one note type.
struct AnkiNoteType
{
    /// "Vocarell".
    static const char* const kName;
    /// Sentence, Translation, Note, Words, Audio, Source, in the order of a note's fields.
    static const std::vector<std::string>& FieldNames();
    /// The one card's name, question, answer and style.
    static const char* const kCardName;
    static const char* const kFront;
    static const char* const kBack;
    static const char* const kCss;
};

/// `text` as the HTML of an Anki field: the characters HTML gives meaning to escaped, line
/// breaks as "<br>", and Anki's field separator (0x1f) as a space.
std::string AnkiFieldHtml(const std::string& text);

/// The clip a note of `card` names: its clip's file name when that is in `mediaFolder` and
/// can be read, otherwise "" (the card goes without sound).
std::string AnkiClipOf(const Card& card, const std::string& mediaFolder);

/// The fields of `card`'s note, in the note type's order, as HTML; the Audio field names
/// the clip `clipName`, or is empty when that is "".
std::vector<std::string> AnkiNoteFields(const Card& card, const std::string& clipName);
