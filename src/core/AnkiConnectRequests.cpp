/*
 * Writes the JSON texts of requests to AnkiConnect and reads its answers; sending them is left to
 * the caller. Every request is put together by Request, and notes for checking and for adding come
 * from the same NotesOf. An answer goes through ReadAnkiConnectAnswer first, which keeps the
 * result as JSON text, and the functions after it then parse that text for one kind of request
 * each.
 */
#include "AnkiConnectRequests.h"

#include "AnkiNoteType.h"
#include "ReadWholeFile.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
// ReadAnkiConnectAnswer insists on both "result" and "error" in an answer, which is the shape this
// version of the protocol gives.
constexpr int kProtocolVersion = 6;

std::string Request(const char* action, json params = nullptr)
{
    // An action without parameters, such as modelNames, is sent without a "params" key rather than
    // with a null one.
    json request = {{"action", action}, {"version", kProtocolVersion}};
    if (!params.is_null())
        request["params"] = std::move(params);
    // Text that is not UTF-8 goes with replacement characters rather than failing.
    return request.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Turns each three bytes into four digits of six bits and fills the last group up with "=". The
// single byte "M" (77) gives the digits 19 and 16, so "TQ==", and "Ma" gives "TWE=".
std::string Base64(const std::string& bytes)
{
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        // The casts matter where char is signed: a byte from 0x80 up would otherwise become
        // negative and spill ones over the whole group.
        const unsigned group = static_cast<unsigned char>(bytes[i]) << 16 |
                               static_cast<unsigned char>(bytes[i + 1]) << 8 |
                               static_cast<unsigned char>(bytes[i + 2]);
        text += kDigits[group >> 18];
        text += kDigits[(group >> 12) & 63];
        text += kDigits[(group >> 6) & 63];
        text += kDigits[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0)
    {
        unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += kDigits[group >> 18];
        text += kDigits[(group >> 12) & 63];
        text += rest == 2 ? kDigits[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}
} // namespace

std::string AnkiConnectCreateDeck(const std::string& deckName)
{
    return Request("createDeck", {{"deck", deckName}});
}

std::string AnkiConnectModelNames()
{
    return Request("modelNames");
}

std::string AnkiConnectCreateModel()
{
    // The fields are declared from the same FieldNames that NotesOf fills, so the note type and
    // the notes agree on their names.
    return Request("createModel",
                   {{"modelName", AnkiNoteType::kName},
                    {"inOrderFields", AnkiNoteType::FieldNames()},
                    {"css", AnkiNoteType::kCss},
                    {"isCloze", false},
                    {"cardTemplates", json::array({{{"Name", AnkiNoteType::kCardName},
                                                    {"Front", AnkiNoteType::kFront},
                                                    {"Back", AnkiNoteType::kBack}}})}});
}

std::string AnkiConnectStoreMedia(const std::string& name, const std::string& bytes)
{
    // A JSON string holds text, not arbitrary bytes, hence the Base64.
    return Request("storeMediaFile", {{"filename", name}, {"data", Base64(bytes)}});
}

// Returns "" when the card has no clip or its file cannot be read, so a caller must test for that
// before sending. The reason for a failed read is not passed on.
std::string AnkiConnectStoreClip(const Card& card, const std::string& mediaFolder)
{
    const std::string clip = AnkiClipOf(card, mediaFolder);
    std::string bytes;
    std::string error;
    if (clip.empty() || !ReadWholeFile(mediaFolder + "/" + clip, bytes, error))
        return "";
    return AnkiConnectStoreMedia(clip, bytes);
}

namespace
{
/// The notes of `cards` as addNotes and canAddNotes take them.
json NotesOf(const std::vector<Card>& cards, const std::string& mediaFolder,
             const std::string& deckName)
{
    json notes = json::array();
    const std::vector<std::string>& names = AnkiNoteType::FieldNames();
    for (const Card& card : cards)
    {
        const std::vector<std::string> values = AnkiNoteFields(card, AnkiClipOf(card, mediaFolder));
        json fields = json::object();
        // Names and values are paired by position: AnkiNoteFields must give at least as many
        // values as there are names, in the same order.
        for (std::size_t i = 0; i < names.size(); ++i)
            fields[names[i]] = values[i];
        notes.push_back({{"deckName", deckName},
                         {"modelName", AnkiNoteType::kName},
                         {"fields", std::move(fields)},
                         {"options", {{"allowDuplicate", false}}},
                         {"tags", json::array()}});
    }
    return notes;
}
} // namespace

std::string AnkiConnectCanAddNotes(const std::vector<Card>& cards, const std::string& mediaFolder,
                                   const std::string& deckName)
{
    // One note for each card, in the order of `cards`, so the answer's entries can be matched to
    // the cards by position.
    return Request("canAddNotes", {{"notes", NotesOf(cards, mediaFolder, deckName)}});
}

std::string AnkiConnectAddNotes(const std::vector<Card>& cards, const std::string& mediaFolder,
                                const std::string& deckName)
{
    return Request("addNotes", {{"notes", NotesOf(cards, mediaFolder, deckName)}});
}

AnkiConnectAnswer ReadAnkiConnectAnswer(const std::string& text)
{
    AnkiConnectAnswer answer;
    // Parsing without exceptions: malformed text gives a discarded value, which the next test
    // catches before any key is looked up.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("result") ||
        !document.contains("error"))
    {
        answer.error = "Anki 的回答无法读取，可能不是 AnkiConnect 在回答";
        return answer;
    }
    const json& error = document["error"];
    if (!error.is_null())
    {
        // AnkiConnect lists one error a note when notes of a batch are refused.
        std::string words;
        // A single error is wrapped in an array so that one loop serves both forms. The list
        // ["a","b"] becomes "a；b", and a part that is not a string is shown as its JSON.
        for (const json& part : error.is_array() ? error : json::array({error}))
            words += (words.empty() ? "" : "；") +
                     (part.is_string() ? part.get<std::string>()
                                       : part.dump(-1, ' ', false, json::error_handler_t::replace));
        answer.error = "Anki 回答：" + words;
        return answer;
    }
    answer.ok = true;
    answer.result = document["result"].dump(-1, ' ', false, json::error_handler_t::replace);
    return answer;
}

// False also for a failed or unreadable answer, so check `ok` first if that must be told apart
// from a missing note type.
bool AnkiConnectHasNoteType(const AnkiConnectAnswer& answer)
{
    if (!answer.ok)
        return false;
    const json names = json::parse(answer.result, nullptr, false);
    if (!names.is_array())
        return false;
    for (const json& name : names)
        if (name.is_string() && name.get<std::string>() == AnkiNoteType::kName)
            return true;
    return false;
}

int AnkiConnectNotesAdded(const AnkiConnectAnswer& answer)
{
    if (!answer.ok)
        return 0;
    const json ids = json::parse(answer.result, nullptr, false);
    if (!ids.is_array())
        return 0;
    int added = 0;
    // Only integers count as ids of added notes: [11, null, 12] gives 2.
    for (const json& id : ids)
        if (id.is_number_integer())
            ++added;
    return added;
}

std::vector<bool> AnkiConnectAddable(const AnkiConnectAnswer& answer, std::size_t count)
{
    const json addable = answer.ok ? json::parse(answer.result, nullptr, false) : json();
    // Without a usable list of exactly `count` entries, every card is taken as addable and
    // addNotes is left to decide. Two entries for three cards therefore give three times true.
    if (!addable.is_array() || addable.size() != count)
        return std::vector<bool>(count, true);
    std::vector<bool> each;
    // Only an explicit false rules a card out; an entry of another type counts as addable.
    for (const json& one : addable)
        each.push_back(!one.is_boolean() || one.get<bool>());
    return each;
}
