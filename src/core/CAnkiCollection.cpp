/*
 * Writes an Anki collection into an SQLite file: one named deck beside the default deck, one note
 * type, and a new card for each note. Create opens the file, begins a transaction, writes the
 * tables and the single col row, and prepares the two inserts; AddNote runs them once for each
 * note; Finish stores the next free position, commits and closes. The calls must come in that
 * order, since AddNote and Finish only return an error text while no database is open. Success is
 * "". A failed SQLite step ends in Failure, which closes the database and so drops the uncommitted
 * rows, and a new Create is needed.
 */
#include "CAnkiCollection.h"

#include "AnkiNoteType.h"
#include "Sha1.h"
#include "StableHash.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

using nlohmann::json;

namespace
{
// The tables and indexes Anki makes for a collection of schema 11.
constexpr char kSchema[] = R"(
CREATE TABLE col (
    id integer PRIMARY KEY,
    crt integer NOT NULL,
    mod integer NOT NULL,
    scm integer NOT NULL,
    ver integer NOT NULL,
    dty integer NOT NULL,
    usn integer NOT NULL,
    ls integer NOT NULL,
    conf text NOT NULL,
    models text NOT NULL,
    decks text NOT NULL,
    dconf text NOT NULL,
    tags text NOT NULL
);
CREATE TABLE notes (
    id integer PRIMARY KEY,
    guid text NOT NULL,
    mid integer NOT NULL,
    mod integer NOT NULL,
    usn integer NOT NULL,
    tags text NOT NULL,
    flds text NOT NULL,
    sfld integer NOT NULL,
    csum integer NOT NULL,
    flags integer NOT NULL,
    data text NOT NULL
);
CREATE TABLE cards (
    id integer PRIMARY KEY,
    nid integer NOT NULL,
    did integer NOT NULL,
    ord integer NOT NULL,
    mod integer NOT NULL,
    usn integer NOT NULL,
    type integer NOT NULL,
    queue integer NOT NULL,
    due integer NOT NULL,
    ivl integer NOT NULL,
    factor integer NOT NULL,
    reps integer NOT NULL,
    lapses integer NOT NULL,
    left integer NOT NULL,
    odue integer NOT NULL,
    odid integer NOT NULL,
    flags integer NOT NULL,
    data text NOT NULL
);
CREATE TABLE revlog (
    id integer PRIMARY KEY,
    cid integer NOT NULL,
    usn integer NOT NULL,
    ease integer NOT NULL,
    ivl integer NOT NULL,
    lastIvl integer NOT NULL,
    factor integer NOT NULL,
    time integer NOT NULL,
    type integer NOT NULL
);
CREATE TABLE graves (
    usn integer NOT NULL,
    oid integer NOT NULL,
    type integer NOT NULL
);
CREATE INDEX ix_notes_usn ON notes (usn);
CREATE INDEX ix_cards_usn ON cards (usn);
CREATE INDEX ix_revlog_usn ON revlog (usn);
CREATE INDEX ix_cards_nid ON cards (nid);
CREATE INDEX ix_cards_sched ON cards (did, queue, due);
CREATE INDEX ix_revlog_cid ON revlog (cid);
CREATE INDEX ix_notes_csum ON notes (csum);
)";

// DeckId gives numbers from 1500000000000 up, so the named deck cannot take this id.
constexpr std::int64_t kDefaultDeckId = 1;
// Both the key in dconf and the "conf" of each deck, which must agree for a deck to find its
// options.
constexpr std::int64_t kDefaultDeckConfigId = 1;
// AnkiFieldHtml turns this byte into a space, so a field made by it cannot hold a false separator.
constexpr char kFieldSeparator = '\x1f';

/// The text of a field's HTML as Anki compares and sorts it: tags dropped, the entities
/// AnkiFieldHtml writes turned back into characters.
std::string PlainText(const std::string& html)
{
    // The text is read once and what is written is not read again, so the order of the table does
    // not matter: "&amp;lt;" gives "&lt;", not "<".
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&amp;", "&"},   {"&lt;", "<"},  {"&gt;", ">"},
        {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
    std::string text;
    text.reserve(html.size());
    for (std::size_t i = 0; i < html.size();)
    {
        if (html[i] == '<')
        {
            // A '<' with no '>' after it is kept as a character. A tag leaves nothing in its
            // place: "a<br>b" gives "ab".
            const std::size_t end = html.find('>', i);
            if (end != std::string::npos)
            {
                i = end + 1;
                continue;
            }
        }
        if (html[i] == '&')
        {
            bool decoded = false;
            for (const auto& [entity, character] : kEntities)
            {
                // Near the end of the text compare takes only the bytes that are left, so a
                // cut-off entity such as "&am" does not match and is copied as it stands.
                if (html.compare(i, std::char_traits<char>::length(entity), entity) == 0)
                {
                    text += character;
                    i += std::char_traits<char>::length(entity);
                    decoded = true;
                    break;
                }
            }
            if (decoded)
                continue;
        }
        text += html[i++];
    }
    return text;
}

/// The first 8 hex digits of the SHA-1 of `text`, as Anki keeps a note's first field to
/// find duplicates.
std::int64_t FieldChecksum(const std::string& text)
{
    // Eight hex digits are 32 bits, so the value is never negative in an int64: "000000ff" gives
    // 255.
    return static_cast<std::int64_t>(
        std::strtoull(Sha1Hex(text).substr(0, 8).c_str(), nullptr, 16));
}

// `now` is in milliseconds, while the note type's "mod" is in seconds.
json NoteTypeJson(std::int64_t deckId, std::int64_t now)
{
    json fields = json::array();
    int ord = 0;
    // "ord" counts along FieldNames, the order in which AddNote expects its fields. Other numbers
    // below rest on it: "sortf" 0 is Sentence, and the 0 and 4 in "req" are Sentence and Audio,
    // the two fields of kFront. A change to the names' order must change these too.
    for (const std::string& name : AnkiNoteType::FieldNames())
        fields.push_back({{"name", name},
                          {"ord", ord++},
                          {"sticky", false},
                          {"rtl", false},
                          {"font", "Arial"},
                          {"size", 20},
                          {"media", json::array()}});
    // The json library makes an object of a braced list whose elements are all pairs beginning
    // with a string; json::array keeps the outer list a list, here of one template object.
    const json templates = json::array({{{"name", AnkiNoteType::kCardName},
                                         {"ord", 0},
                                         {"qfmt", AnkiNoteType::kFront},
                                         {"afmt", AnkiNoteType::kBack},
                                         {"did", nullptr},
                                         {"bqfmt", ""},
                                         {"bafmt", ""}}});
    const std::int64_t id = CAnkiCollection::NoteTypeId();
    return {{"id", id},
            {"name", AnkiNoteType::kName},
            {"type", 0},
            {"mod", now / 1000},
            {"usn", -1},
            {"sortf", 0},
            {"did", deckId},
            {"tmpls", templates},
            {"flds", fields},
            {"css", AnkiNoteType::kCss},
            {"latexPre", "\\documentclass[12pt]{article}\n\\special{papersize=3in,5in}\n"
                         "\\usepackage[utf8]{inputenc}\n\\usepackage{amssymb,amsmath}\n"
                         "\\pagestyle{empty}\n\\setlength{\\parindent}{0in}\n"
                         "\\begin{document}\n"},
            {"latexPost", "\\end{document}"},
            {"latexsvg", false},
            // The question shows when the sentence or the audio has something.
            {"req", json::array({json::array({0, "any", json::array({0, 4})})})},
            {"tags", json::array()},
            {"vers", json::array()}};
}

// Used for the default deck and the named one alike; they differ only in id and name, and share
// one set of options.
json DeckJson(std::int64_t id, const std::string& name, std::int64_t now)
{
    // {0, 0} does not consist of pairs beginning with a string, so it is written as the array
    // [0,0].
    return {{"id", id},
            {"name", name},
            {"mod", now / 1000},
            {"usn", -1},
            {"lrnToday", {0, 0}},
            {"revToday", {0, 0}},
            {"newToday", {0, 0}},
            {"timeToday", {0, 0}},
            {"collapsed", false},
            {"browserCollapsed", false},
            {"desc", ""},
            {"dyn", 0},
            {"conf", kDefaultDeckConfigId},
            {"extendNew", 0},
            {"extendRev", 0}};
}

// The options do not depend on the deck or the time, so every collection carries the same ones.
json DeckConfigJson()
{
    return {{"id", kDefaultDeckConfigId},
            {"name", "Default"},
            {"mod", 0},
            {"usn", 0},
            {"maxTaken", 60},
            {"autoplay", true},
            {"timer", 0},
            {"replayq", true},
            {"dyn", false},
            {"new",
             {{"bury", false},
              {"delays", {1.0, 10.0}},
              {"initialFactor", 2500},
              {"ints", {1, 4, 0}},
              {"order", 1},
              {"perDay", 20}}},
            {"rev",
             {{"bury", false},
              {"ease4", 1.3},
              {"ivlFct", 1.0},
              {"maxIvl", 36500},
              {"perDay", 200},
              {"hardFactor", 1.2}}},
            {"lapse",
             {{"delays", {10.0}},
              {"leechAction", 1},
              {"leechFails", 8},
              {"minInt", 1},
              {"mult", 0.0}}}};
}

// Written twice: Create puts it in with position 1, as the column may not be null, and Finish
// replaces it once the notes are counted. The named deck is both the current and the only active
// one.
json CollectionConfigJson(std::int64_t deckId, int nextPosition)
{
    return {{"nextPos", nextPosition},
            {"estTimes", true},
            {"activeDecks", {deckId}},
            {"sortType", "noteFld"},
            {"timeLim", 0},
            {"sortBackwards", false},
            {"addToCur", true},
            {"curDeck", deckId},
            {"newSpread", 0},
            {"dueCounts", true},
            {"curModel", CAnkiCollection::NoteTypeId()},
            {"collapseTime", 1200},
            {"schedVer", 1}};
}

/// JSON text for the database: text that is not UTF-8 is written with replacement
/// characters rather than failing the whole package.
std::string Text(const json& value)
{
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}
} // namespace

CAnkiCollection::~CAnkiCollection()
{
    // Without Finish the transaction is still open, and closing rolls it back; the file itself
    // stays on disk.
    Close();
}

std::int64_t CAnkiCollection::NoteTypeId()
{
    // A constant, so that collections made at different times name the same note type. Changing it
    // would make Anki see another one.
    return 1716355200000;
}

std::int64_t CAnkiCollection::DeckId(const std::string& deckName)
{
    // A number like the millisecond times Anki gives decks, above the default deck's 1.
    const std::uint64_t hash = std::strtoull(StableHash(deckName).c_str(), nullptr, 16);
    // The result depends on the name alone and lies from 1500000000000 to 1599999999999: a hash of
    // 1234567890123 leaves 34567890123 and gives 1534567890123.
    return 1500000000000 + static_cast<std::int64_t>(hash % 100000000000ull);
}

std::string CAnkiCollection::Failure(const std::string& what)
{
    // The system's reason (a full disk, say) says more than SQLite's "disk I/O error".
    const int systemError = m_db ? sqlite3_system_errno(m_db) : 0;
    // The reason is copied into a string before Close, because SQLite's message belongs to the
    // connection. A failed open normally still leaves a handle to ask; there is none when SQLite
    // had no memory for it.
    const std::string reason = systemError != 0 ? std::strerror(systemError)
                               : m_db           ? sqlite3_errmsg(m_db)
                                                : "out of memory";
    Close();
    return what + "（" + reason + "）";
}

void CAnkiCollection::Close()
{
    // The statements go first: sqlite3_close refuses a connection that still has some, and it
    // would stay open. Finalizing or closing null does nothing, so Close may be called at any time
    // and more than once.
    sqlite3_finalize(m_addNote);
    sqlite3_finalize(m_addCard);
    m_addNote = nullptr;
    m_addCard = nullptr;
    sqlite3_close(m_db);
    m_db = nullptr;
}

std::string CAnkiCollection::Create(const std::string& path, const std::string& deckName,
                                    std::int64_t now)
{
    // Lets one object make several collections in turn; one not finished is rolled back here.
    Close();
    m_now = now;
    m_deckId = DeckId(deckName);
    // Notes and cards take ids like the millisecond times Anki gives them, one apart.
    m_nextId = now;
    m_notes = 0;
    // An existing file is opened, not emptied. One that already holds these tables makes kSchema
    // fail, so the path should be new.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return Failure("无法建立卡片数据库");
    // The file is made and thrown away whole, so a rollback journal on disk buys nothing.
    if (sqlite3_exec(m_db, "PRAGMA journal_mode=MEMORY; BEGIN;", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Failure("无法建立卡片数据库");

    // Anki keeps decks, note types and options as objects keyed by the id as text, with the id
    // repeated inside each value.
    json decks = json::object();
    decks[std::to_string(kDefaultDeckId)] = DeckJson(kDefaultDeckId, "Default", now);
    decks[std::to_string(m_deckId)] = DeckJson(m_deckId, deckName, now);
    json models = json::object();
    models[std::to_string(NoteTypeId())] = NoteTypeJson(m_deckId, now);
    json deckConfigs = json::object();
    deckConfigs[std::to_string(kDefaultDeckConfigId)] = DeckConfigJson();

    sqlite3_stmt* addCollection = nullptr;
    // No columns are named, so the values follow the order of CREATE TABLE: the placeholders are
    // crt, mod, scm, conf, models, decks and dconf, and the 11 is the schema version.
    if (sqlite3_prepare_v2(m_db,
                           "INSERT INTO col VALUES (1, ?, ?, ?, 11, 0, 0, 0, ?, ?, ?, ?, '{}')", -1,
                           &addCollection, nullptr) != SQLITE_OK)
        return Failure("无法建立卡片数据库");
    const std::string conf = Text(CollectionConfigJson(m_deckId, 1));
    const std::string modelsText = Text(models);
    const std::string decksText = Text(decks);
    const std::string deckConfigsText = Text(deckConfigs);
    // The collection's day starts at the last midnight (UTC) before now.
    sqlite3_bind_int64(addCollection, 1, now / 1000 / 86400 * 86400);
    // mod and scm are in milliseconds, unlike crt above, which is in seconds: a now of
    // 1700000000000 stays whole here and gives 1699920000 there.
    sqlite3_bind_int64(addCollection, 2, now);
    sqlite3_bind_int64(addCollection, 3, now);
    sqlite3_bind_text(addCollection, 4, conf.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(addCollection, 5, modelsText.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(addCollection, 6, decksText.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(addCollection, 7, deckConfigsText.c_str(), -1, SQLITE_TRANSIENT);
    const int added = sqlite3_step(addCollection);
    // Finalized before the result is looked at, since Failure could not close the database with
    // this statement open.
    sqlite3_finalize(addCollection);
    if (added != SQLITE_DONE)
        return Failure("无法建立卡片数据库");

    // Prepared once and kept for all notes. The card's fixed zeros make it a new card of the first
    // template, and the placeholder among them is due, which for a new card is its place in the
    // queue.
    if (sqlite3_prepare_v2(m_db, "INSERT INTO notes VALUES (?, ?, ?, ?, -1, '', ?, ?, ?, 0, '')",
                           -1, &m_addNote, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO cards VALUES (?, ?, ?, 0, ?, -1, 0, 0, ?, 0, 0, 0, 0, 0,"
                           " 0, 0, 0, '')",
                           -1, &m_addCard, nullptr) != SQLITE_OK)
        return Failure("无法建立卡片数据库");
    return "";
}

// `fields` must hold HTML in the order of AnkiNoteType::FieldNames, one value for each name, since
// Anki tells them apart only by position. `position` is the card's place among the new cards.
std::string CAnkiCollection::AddNote(const std::string& guid,
                                     const std::vector<std::string>& fields, int position)
{
    if (!m_db)
        return "卡片数据库没有建立";
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        // An empty field still gets its separator, so the ones after it keep their places.
        if (i > 0)
            joined += kFieldSeparator;
        joined += fields[i];
    }
    // The first field without its HTML serves both for sorting and for the checksum by which Anki
    // looks for duplicates.
    const std::string sortText = fields.empty() ? std::string() : PlainText(fields[0]);
    // The card takes the same id as its note; they are in different tables, so the two do not
    // clash.
    const std::int64_t noteId = m_nextId++;
    const std::int64_t modified = m_now / 1000;

    // A statement that has been stepped must be reset before it takes new values. Each placeholder
    // is bound again below, so nothing of the note before is left.
    sqlite3_reset(m_addNote);
    sqlite3_bind_int64(m_addNote, 1, noteId);
    // The size is given here, so a zero byte in the text does not cut it short.
    sqlite3_bind_text(m_addNote, 2, guid.c_str(), static_cast<int>(guid.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(m_addNote, 3, NoteTypeId());
    sqlite3_bind_int64(m_addNote, 4, modified);
    sqlite3_bind_text(m_addNote, 5, joined.c_str(), static_cast<int>(joined.size()),
                      SQLITE_TRANSIENT);
    // sfld is an integer column, so SQLite stores a sentence that is only a number as one, "007"
    // as 7. The checksum is taken from the text and is not touched by this.
    sqlite3_bind_text(m_addNote, 6, sortText.c_str(), static_cast<int>(sortText.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(m_addNote, 7, FieldChecksum(sortText));
    // A failure here or at the card loses the notes added before as well, as they are all in one
    // transaction. A note without its card therefore never reaches the file.
    if (sqlite3_step(m_addNote) != SQLITE_DONE)
        return Failure("无法写入卡片数据库");

    sqlite3_reset(m_addCard);
    sqlite3_bind_int64(m_addCard, 1, noteId);
    sqlite3_bind_int64(m_addCard, 2, noteId);
    sqlite3_bind_int64(m_addCard, 3, m_deckId);
    sqlite3_bind_int64(m_addCard, 4, modified);
    sqlite3_bind_int64(m_addCard, 5, position);
    if (sqlite3_step(m_addCard) != SQLITE_DONE)
        return Failure("无法写入卡片数据库");
    // Counted only when both rows are in, as Finish works out the next position from it.
    ++m_notes;
    return "";
}

std::string CAnkiCollection::Finish()
{
    if (!m_db)
        return "卡片数据库没有建立";
    sqlite3_stmt* setConfig = nullptr;
    // No WHERE is needed, as col has the one row Create wrote.
    if (sqlite3_prepare_v2(m_db, "UPDATE col SET conf = ?", -1, &setConfig, nullptr) != SQLITE_OK)
        return Failure("无法写入卡片数据库");
    // Right for notes given the positions 1, 2, 3 and so on: after three of them the next is 4.
    const std::string conf = Text(CollectionConfigJson(m_deckId, m_notes + 1));
    sqlite3_bind_text(setConfig, 1, conf.c_str(), -1, SQLITE_TRANSIENT);
    const int set = sqlite3_step(setConfig);
    sqlite3_finalize(setConfig);
    // Nothing is kept in the file before this COMMIT.
    if (set != SQLITE_DONE || sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Failure("无法写入卡片数据库");
    // The same steps as Close, written out because the result of sqlite3_close is needed here.
    sqlite3_finalize(m_addNote);
    sqlite3_finalize(m_addCard);
    m_addNote = nullptr;
    m_addCard = nullptr;
    const int closed = sqlite3_close(m_db);
    m_db = nullptr;
    // The handle is already gone, so this text carries no reason, unlike those from Failure.
    return closed == SQLITE_OK ? "" : "无法写入卡片数据库";
}
