/*
 * Keeps the deck in memory and mirrors it to one JSON document beside a folder of clips. Opening
 * parses the text into a separate result and takes it over only when the whole of it is good;
 * otherwise the file is renamed out of the way. A change builds a new list, writes it, and only
 * then replaces the list in memory, so a failed write leaves both as they were. Clips are deleted
 * last, judged against the list then in force. Opening has to come first, since storing is refused
 * while no folder is set.
 */
#include "CCardDeck.h"

#include "ReadWholeFile.h"
#include "SetAsideFile.h"
#include "WriteFileAtomically.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <unistd.h>

using nlohmann::json;

namespace
{
// Compared for equality when reading, so raising it makes decks of the old number unreadable
// unless ReadDeck() learns to take them.
constexpr int kDeckVersion = 1;
constexpr char kDeckFileName[] = "cards.json";
constexpr char kMediaFolderName[] = "media";

/// The names a card's fields take in the deck file.
const std::set<std::string> kCardFieldNames = {"id",    "sentence", "translation", "note",
                                               "words", "lesson",   "folder",      "recording",
                                               "start", "end",      "audio",       "added"};

// The result serves both as the "format" value in the deck file and as the clip's extension;
// ReadDeck() compares with the same two words, so they must change together.
const char* FormatName(CCardDeck::ClipFormat format)
{
    return format == CCardDeck::ClipFormat::Mp3 ? "mp3" : "ogg";
}

/// Whether `name` can name a file inside the media folder and nothing outside it.
bool IsPlainFileName(const std::string& name)
{
    // The length 2 makes the NUL part of the set searched for. Without it the string would end at
    // the slash, and a name holding a NUL would pass here but be cut short by unlink().
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

/// A range as JSON holds it: a number that is not finite would be written as null.
double Finite(double value)
{
    // A null would be refused by ReadNumber() at the next opening, and one such card makes the
    // whole deck unusable.
    return std::isfinite(value) ? value : 0;
}

// A missing field is no error: `value` keeps what it had and the result is true. Only a field of
// another type gives false.
bool ReadString(const json& object, const char* name, std::string& value)
{
    const auto found = object.find(name);
    if (found == object.end())
        return true;
    if (!found->is_string())
        return false;
    value = found->get<std::string>();
    return true;
}

bool ReadNumber(const json& object, const char* name, double& value)
{
    const auto found = object.find(name);
    if (found == object.end())
        return true;
    if (!found->is_number())
        return false;
    value = found->get<double>();
    return true;
}

/// Reads one card of the deck file, or returns false when it is not one.
bool ReadCard(const json& entry, Card& card, std::string& extra)
{
    if (!entry.is_object())
        return false;
    // A missing id leaves card.id empty, which IsPlainFileName() refuses, so the id is the one
    // field a card cannot lack. It must be a plain name because ClipName() builds a file name from
    // it.
    if (!ReadString(entry, "id", card.id) || !IsPlainFileName(card.id) ||
        !ReadString(entry, "sentence", card.sentence) ||
        !ReadString(entry, "translation", card.translation) ||
        !ReadString(entry, "note", card.note) || !ReadString(entry, "lesson", card.lesson) ||
        !ReadString(entry, "folder", card.folder) ||
        !ReadString(entry, "recording", card.recording) ||
        !ReadString(entry, "audio", card.audio) || !ReadNumber(entry, "start", card.range.start) ||
        !ReadNumber(entry, "end", card.range.end))
        return false;
    // A clip's name from the file must not lead out of the media folder: removing the card
    // removes the file it names.
    if (!card.audio.empty() && !IsPlainFileName(card.audio))
        return false;
    const auto words = entry.find("words");
    if (words != entry.end())
    {
        if (!words->is_array())
            return false;
        for (const json& word : *words)
        {
            if (!word.is_string())
                return false;
            card.words.push_back(word.get<std::string>());
        }
    }
    const auto added = entry.find("added");
    if (added != entry.end())
    {
        if (!added->is_number_integer())
            return false;
        card.added = added->get<std::int64_t>();
    }
    // Fields not known here are gathered as text, which Store() later uses as the base of the
    // card's entry.
    json extraFields = json::object();
    for (const auto& [name, value] : entry.items())
        if (!kCardFieldNames.count(name))
            extraFields[name] = value;
    if (!extraFields.empty())
        extra = extraFields.dump();
    return true;
}

// Holds a deck while it is being read, so that an error halfway leaves nothing of it in the
// CCardDeck.
struct DeckRead
{
    std::vector<Card> cards;
    CCardDeck::ClipFormat format = CCardDeck::ClipFormat::Opus;
    std::string extraFields;
    std::map<std::string, std::string> extraCardFields;
};

/// Reads the deck file's text, or says in the learner's words what is wrong with it.
std::string ReadDeck(const std::string& text, DeckRead& read)
{
    // With exceptions turned off, malformed text gives a discarded value, tested next, rather than
    // a throw.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded())
        return text.empty() ? "文件是空的" : "内容已损坏";
    if (!document.is_object())
        return "不是卡片文件";
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer())
        return "缺少版本号";
    if (version->get<std::int64_t>() != kDeckVersion)
        return "版本 " + version->dump() + " 不是本程序能读的版本 " + std::to_string(kDeckVersion);
    const auto format = document.find("format");
    if (format != document.end())
    {
        // A file without a format keeps the default, Opus. A value that is not a string equals
        // neither word and so ends in the error.
        if (*format == "mp3")
            read.format = CCardDeck::ClipFormat::Mp3;
        else if (*format != "ogg")
            return "不认识的声音格式 " + format->dump();
    }
    const auto cards = document.find("cards");
    if (cards == document.end() || !cards->is_array())
        return "缺少卡片列表";
    std::set<std::string> ids;
    for (const json& entry : *cards)
    {
        Card card;
        std::string extra;
        // Counted from 1 for the learner: with two cards already read, a bad entry is reported as
        // card 3.
        if (!ReadCard(entry, card, extra))
            return "第 " + std::to_string(read.cards.size() + 1) + " 张卡片已损坏";
        // Removal, replacement and the extra fields all find a card by its id, so two cards
        // sharing one could not be told apart.
        if (!ids.insert(card.id).second)
            return "卡片“" + card.id + "”出现了两次";
        if (!extra.empty())
            read.extraCardFields[card.id] = extra;
        read.cards.push_back(std::move(card));
    }
    json extraFields = json::object();
    for (const auto& [name, value] : document.items())
        if (name != "version" && name != "format" && name != "cards")
            extraFields[name] = value;
    if (!extraFields.empty())
        read.extraFields = extraFields.dump();
    return "";
}
} // namespace

std::string CCardDeck::Open(const std::string& folder)
{
    // The old state is cleared before anything can fail, so a failed opening leaves an empty deck,
    // not the cards of the folder open before.
    m_folder = folder;
    m_cards.clear();
    m_format = ClipFormat::Opus;
    m_keepFile = false;
    m_extraFields.clear();
    m_extraCardFields.clear();

    std::error_code error;
    std::filesystem::create_directories(MediaFolder(), error);
    if (error)
        return "无法建立卡片文件夹“" + MediaFolder() + "”（" + error.message() + "）。";

    const std::string path = m_folder + "/" + kDeckFileName;
    // The link itself is examined, so a link to a missing target counts as a file to be set aside,
    // not as a new deck. The type is tested before `error`, which may also be set when the file is
    // simply absent.
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return "";
    std::string text;
    std::string problem;
    DeckRead read;
    if (error)
        problem = error.message();
    else if (ReadWholeFile(path, text, problem))
        problem = ReadDeck(text, read);
    if (problem.empty())
    {
        m_cards = std::move(read.cards);
        m_format = read.format;
        m_extraFields = std::move(read.extraFields);
        m_extraCardFields = std::move(read.extraCardFields);
        return "";
    }
    const SetAsideResult moved = SetAsideFile(path);
    // If renaming failed, the unreadable file still has the deck's name, and Store() must refuse
    // to write over it.
    m_keepFile = !moved.ok;
    return moved.ok ? "卡片文件“" + path + "”无法使用（" + problem + "），已改名为“" +
                          moved.newPath + "”保留。卡片从空白开始。"
                    : "卡片文件“" + path + "”无法使用（" + problem + "），也无法改名保留（" +
                          moved.error + "）。新的卡片不会写入该文件。";
}

std::string CCardDeck::MediaFolder() const
{
    return m_folder + "/" + kMediaFolderName;
}

std::string CCardDeck::ClipPath(const Card& card) const
{
    return card.audio.empty() ? std::string() : MediaFolder() + "/" + card.audio;
}

// Uses the format chosen now, while ClipPath() follows the name stored in the card, so older clips
// are still found after a change of format.
std::string CCardDeck::ClipName(const std::string& id) const
{
    return id + "." + FormatName(m_format);
}

FileWriteResult CCardDeck::SetFormat(ClipFormat format)
{
    if (format == m_format)
        return FileWriteResult::Success();
    // Only the setting is stored; existing clips are not converted.
    FileWriteResult stored = Store(m_cards, format);
    if (stored.ok)
        m_format = format;
    return stored;
}

FileWriteResult CCardDeck::Add(const Card& card)
{
    // The same checks as in ReadCard(), so that a card accepted here does not make the file
    // unreadable later.
    if (!IsPlainFileName(card.id) || (!card.audio.empty() && !IsPlainFileName(card.audio)))
        return FileWriteResult::Failure("卡片的名称不能用作文件名");
    std::vector<Card> cards;
    cards.reserve(m_cards.size() + 1);
    // The new card goes first, so a replaced card also moves to the front.
    cards.push_back(card);
    std::string oldClip;
    for (const Card& kept : m_cards)
    {
        if (kept.id == card.id)
            oldClip = kept.audio;
        else
            cards.push_back(kept);
    }
    FileWriteResult stored = Store(cards, m_format);
    if (!stored.ok)
    {
        // m_cards is still the old list here, so a clip shared with a card that stays is kept.
        if (!card.audio.empty())
            RemoveClipIfUnused(card.audio);
        return stored;
    }
    // The list must be replaced before the clip check, which searches m_cards; the replaced card
    // would otherwise still count as a user of its clip. Going from "a.ogg" to "a.mp3" under one
    // id removes "a.ogg".
    m_cards = std::move(cards);
    if (!oldClip.empty() && oldClip != card.audio)
        RemoveClipIfUnused(oldClip);
    return stored;
}

FileWriteResult CCardDeck::Remove(const std::string& id)
{
    const auto found = std::find_if(m_cards.begin(), m_cards.end(),
                                    [&](const Card& card) { return card.id == id; });
    // An unknown id counts as already removed, and nothing is written.
    if (found == m_cards.end())
        return FileWriteResult::Success();
    std::vector<Card> cards;
    cards.reserve(m_cards.size());
    for (const Card& card : m_cards)
        if (card.id != id)
            cards.push_back(card);
    // Copied because `found` points into m_cards, which is replaced below.
    const std::string clip = found->audio;
    FileWriteResult stored = Store(cards, m_format);
    if (!stored.ok)
        return stored;
    m_cards = std::move(cards);
    m_extraCardFields.erase(id);
    if (!clip.empty())
        RemoveClipIfUnused(clip);
    return stored;
}

FileWriteResult CCardDeck::Store(const std::vector<Card>& cards, ClipFormat format) const
{
    if (m_folder.empty())
        return FileWriteResult::Failure("卡片文件夹还没有打开");
    if (m_keepFile)
        return FileWriteResult::Failure("卡片文件无法使用，为保留它而不写入");
    // The kept unknown fields form the base and the known ones are set over them, so both survive
    // a rewrite.
    json document = m_extraFields.empty() ? json::object() : json::parse(m_extraFields);
    document["version"] = kDeckVersion;
    document["format"] = FormatName(format);
    json entries = json::array();
    for (const Card& card : cards)
    {
        const auto extra = m_extraCardFields.find(card.id);
        json entry = extra == m_extraCardFields.end() ? json::object() : json::parse(extra->second);
        entry["id"] = card.id;
        entry["sentence"] = card.sentence;
        entry["translation"] = card.translation;
        entry["note"] = card.note;
        entry["words"] = card.words;
        entry["lesson"] = card.lesson;
        entry["folder"] = card.folder;
        entry["recording"] = card.recording;
        entry["start"] = Finite(card.range.start);
        entry["end"] = Finite(card.range.end);
        entry["audio"] = card.audio;
        entry["added"] = card.added;
        entries.push_back(std::move(entry));
    }
    document["cards"] = std::move(entries);
    // Text that is not UTF-8 cannot go into JSON as it is; it is stored with replacement
    // characters rather than losing the whole deck.
    return WriteFileAtomically(m_folder + "/" + kDeckFileName,
                               document.dump(1, ' ', false, json::error_handler_t::replace) + "\n");
}

// Call it after m_cards has its final content. A failed deletion is not reported, as the stored
// deck no longer names the clip.
void CCardDeck::RemoveClipIfUnused(const std::string& name) const
{
    for (const Card& card : m_cards)
        if (card.audio == name)
            return;
    ::unlink((MediaFolder() + "/" + name).c_str());
}
