#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/// An Anki collection database (the "collection.anki2" of a package), in the schema Anki
/// 2.1 imports from any version (11): one note type of the fields of AnkiNoteType, one deck,
/// and notes with one new card each. Everything goes in one transaction, stored by Finish().
class CAnkiCollection
{
public:
    CAnkiCollection() = default;
    ~CAnkiCollection();
    CAnkiCollection(const CAnkiCollection&) = delete;
    CAnkiCollection& operator=(const CAnkiCollection&) = delete;

    /// Makes the collection as a new file at `path`, with its note type and the deck
    /// `deckName`; `now` is the time in milliseconds since 1970. Returns "" or why it
    /// could not be made.
    std::string Create(const std::string& path, const std::string& deckName, std::int64_t now);
    /// Adds a note with `fields` (HTML, in the note type's order) and its card, new and
    /// due at `position`. `guid` names the note for Anki: importing a note of a guid it
    /// holds already updates that note. Returns "" or why it could not be added.
    std::string AddNote(const std::string& guid, const std::vector<std::string>& fields,
                        int position);
    /// Stores what was added and closes the file. Returns "" or why it could not be stored.
    std::string Finish();

    /// The ids the note type and a deck of `deckName` take: the same every time, so that
    /// packages made at different times land in the same note type and deck.
    static std::int64_t NoteTypeId();
    static std::int64_t DeckId(const std::string& deckName);

private:
    std::string Failure(const std::string& what);
    void Close();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_addNote = nullptr;
    sqlite3_stmt* m_addCard = nullptr;
    std::int64_t m_now = 0;
    std::int64_t m_deckId = 0;
    std::int64_t m_nextId = 0;
    int m_notes = 0;
};
