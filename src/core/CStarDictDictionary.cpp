/*
 * Reads a StarDict dictionary from its files and answers lookups by headword or synonym. Open()
 * checks the .ifo, the index and the synonyms in that order, later steps relying on numbers that
 * earlier ones accepted, and gives no object unless all pass. The word tables record where each
 * word stands in the index or synonym bytes, and a lookup reads the numbers behind the word from
 * there. Find() fetches articles that way and has MakeEntry() split them into fields;
 * HeadwordOfSynonym() leads from a synonym to a headword that Find() can look up.
 */
#include "CStarDictDictionary.h"

#include "HeadwordOrder.h"
#include "ReadWholeFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <zlib.h>

namespace fs = std::filesystem;

namespace
{
constexpr std::uint64_t kLargestInfo = 1 << 20;

// Joins the bytes from the highest down, whatever the machine's own order: 00 00 01 02 gives 258.
// Reading them as unsigned keeps a byte such as FF from spreading its sign into the higher bits.
std::uint32_t Big32(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 |
           std::uint32_t(b[3]);
}

bool ParseCount(const std::string& text, std::uint64_t& value)
{
    // Digits only: a sign, a space or an empty value is refused and `value` stays as it was.
    // Nineteen digits reach at most 9999999999999999999, which fits 64 bits, so stoull cannot
    // overflow.
    if (text.empty() || text.size() > 19 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoull(text);
    return true;
}

bool Exists(const fs::path& path)
{
    // With an error code the check does not throw; a path that cannot be examined counts as not
    // there.
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

/// Inflates the gzip file at `path` into `bytes`, refusing more than `limit` bytes.
bool InflateGzip(const fs::path& path, std::uint64_t limit, std::string& bytes,
                 std::string& error)
{
    CMappedFile file;
    if (!file.Open(path.string(), error))
        return false;
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&stream, MAX_WBITS + 16) != Z_OK)
    {
        error = "the decompressor cannot be started";
        return false;
    }
    // The extra byte shows when an index is too long: with a limit of 100, one of 150 bytes fills
    // all 101, does not reach Z_STREAM_END and is reported as longer. OpenIndex() keeps the limit
    // below UINT32_MAX, so the sum still fits zlib's 32-bit counter.
    bytes.assign(static_cast<std::size_t>(limit) + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.Bytes().data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(file.Size(), UINT32_MAX));
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(std::min<std::size_t>(bytes.size(), UINT32_MAX));
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
    {
        bytes.clear();
        error = produced > limit ? "the index is longer than its .ifo says"
                                 : "the .idx.gz does not inflate";
        return false;
    }
    // A result shorter than the limit, or one byte longer, still passes here; OpenIndex() compares
    // the exact size afterwards.
    bytes.resize(produced);
    return true;
}

std::string EscapeHtml(std::string_view text)
{
    std::string html;
    html.reserve(text.size());
    // One pass over the input, so the ampersands of the entities added here are not escaped again.
    for (char c : text)
    {
        switch (c)
        {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '\n': html += "<br>"; break;
        default: html += c;
        }
    }
    return html;
}
} // namespace

std::unique_ptr<CStarDictDictionary> CStarDictDictionary::Open(const fs::path& ifoPath,
                                                               std::string& name,
                                                               std::string& error)
{
    std::unique_ptr<CStarDictDictionary> dictionary(new CStarDictDictionary);
    // The file name serves until the .ifo gives a bookname. Both are set before a failure is acted
    // on, so the caller has a name for its message even when it gets nullptr.
    name = ifoPath.filename().string();
    const bool read = dictionary->ReadInfo(ifoPath, error);
    if (!dictionary->m_name.empty())
        name = dictionary->m_name;
    fs::path base = ifoPath;
    // Drops the last extension only: "a.b.ifo" becomes "a.b", and the other files are found by
    // appending to it, as "a.b.idx".
    base.replace_extension();
    // The index must come before the synonyms, whose numbers are checked against the count of
    // headwords. The first failure stops the chain, so `error` tells of that one.
    if (!read || !dictionary->OpenIndex(base, error) || !dictionary->OpenSynonyms(base, error))
        return nullptr;
    return dictionary;
}

bool CStarDictDictionary::ReadInfo(const fs::path& ifoPath, std::string& error)
{
    std::error_code sizeError;
    if (fs::file_size(ifoPath, sizeError) > kLargestInfo)
    {
        error = "its .ifo is too long to be one";
        return false;
    }
    std::string text;
    if (!ReadWholeFile(ifoPath.string(), text, error))
        return false;
    // A UTF-8 byte order mark would make the comparison of the first line fail.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);

    std::vector<std::string> lines;
    std::size_t at = 0;
    // Running while `at` equals the size gives even an empty text one empty line, so lines.front()
    // below is valid.
    while (at <= text.size())
    {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    if (lines.front() != "StarDict's dict ifo file")
    {
        error = "its .ifo does not start with \"StarDict's dict ifo file\"";
        return false;
    }
    bool hasWordCount = false, hasIndexSize = false;
    std::string offsetBits;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        // Splits at the first equals sign, so a value may hold more of them: "bookname=A=B" gives
        // "A=B". Lines without one and unknown keys are passed over.
        const std::size_t equals = lines[i].find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = lines[i].substr(0, equals);
        const std::string value = lines[i].substr(equals + 1);
        if (key == "version")
            m_version = value;
        else if (key == "bookname")
            m_name = value;
        else if (key == "wordcount")
            hasWordCount = ParseCount(value, m_wordCount);
        else if (key == "idxfilesize")
            hasIndexSize = ParseCount(value, m_indexSize);
        else if (key == "synwordcount")
            m_hasSynonymCount = ParseCount(value, m_synonymCount);
        else if (key == "sametypesequence")
            m_typeSequence = value;
        else if (key == "idxoffsetbits")
            offsetBits = value;
    }
    if (m_version != "2.4.2" && m_version != "3.0.0")
    {
        error = "its .ifo has an unknown version \"" + m_version + "\"";
        return false;
    }
    if (!hasWordCount || !hasIndexSize)
    {
        error = "its .ifo lacks a word count or an index size";
        return false;
    }
    // 64-bit offsets are taken only with version 3.0.0; under 2.4.2 the same value falls to the
    // branch below and is refused. Without the key, offsets have 32 bits.
    if (offsetBits == "64" && m_version == "3.0.0")
        m_offsets64 = true;
    else if (!offsetBits.empty() && offsetBits != "32")
    {
        error = "its .ifo has offsets of " + offsetBits + " bits";
        return false;
    }
    return true;
}

bool CStarDictDictionary::OpenIndex(const fs::path& base, std::string& error)
{
    const fs::path idx = fs::path(base.string() + ".idx");
    const fs::path idxGz = fs::path(base.string() + ".idx.gz");
    // Places in the index are handed on as 32-bit numbers, and InflateGzip() needs room for one
    // byte more than this size.
    if (m_indexSize >= UINT32_MAX)
    {
        error = "its index is too large";
        return false;
    }
    // The uncompressed index is preferred when both are there.
    if (Exists(idx))
    {
        if (!m_indexMap.Open(idx.string(), error))
        {
            error = "its .idx: " + error;
            return false;
        }
        m_indexBytes = m_indexMap.Bytes();
    }
    else if (Exists(idxGz))
    {
        if (!InflateGzip(idxGz, m_indexSize, m_inflatedIndex, error))
            return false;
        m_indexBytes = m_inflatedIndex;
    }
    else
    {
        error = "it has no .idx file";
        return false;
    }
    if (m_indexBytes.size() != m_indexSize)
    {
        error = "its index holds " + std::to_string(m_indexBytes.size()) +
                " bytes where its .ifo says " + std::to_string(m_indexSize);
        return false;
    }

    fs::path dict = fs::path(base.string() + ".dict");
    if (!Exists(dict))
        dict = fs::path(base.string() + ".dict.dz");
    if (!Exists(dict))
    {
        error = "it has no .dict or .dict.dz file";
        return false;
    }
    if (!m_text.Open(dict.string(), error))
    {
        error = "its " + dict.filename().string() + ": " + error;
        return false;
    }
    const std::uint64_t textSize = m_text.Size();

    // Behind each word and its zero byte stand the offset, 4 or 8 bytes, and a 4-byte size. With
    // 32-bit offsets the entry "cat" takes 3 + 1 + 8 = 12 bytes, and the next one starts right
    // after it.
    const std::size_t tail = m_offsets64 ? 12 : 8;
    const std::string_view bytes = m_indexBytes;
    // The word count is still only the .ifo's claim, so what is passed on is capped at 16777216;
    // the loop adds whatever the index really holds, and the two are compared after it.
    m_headwords.Reset(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(m_wordCount, 1u << 24)));
    std::size_t at = 0;
    while (at < bytes.size())
    {
        const std::size_t end = bytes.find('\0', at);
        // The zero byte must be found before `end` is used in the subtraction, which then cannot
        // wrap.
        if (end == std::string_view::npos || bytes.size() - end - 1 < tail)
        {
            error = "its index is cut short after " + std::to_string(m_headwords.Count()) +
                    " entries";
            return false;
        }
        const char* numbers = bytes.data() + end + 1;
        const std::uint64_t offset =
            m_offsets64 ? std::uint64_t(Big32(numbers)) << 32 | Big32(numbers + 4)
                        : Big32(numbers);
        const std::uint64_t size = Big32(numbers + tail - 4);
        // Subtracting avoids the sum of offset and size, which could wrap in 64 bits. For articles
        // of 100 bytes, offset 90 with size 10 passes and with size 11 fails.
        if (offset > textSize || size > textSize - offset)
        {
            error = "the entry \"" + std::string(bytes.substr(at, end - at)) +
                    "\" lies past the end of its articles";
            return false;
        }
        m_headwords.Add(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(end - at));
        at = end + 1 + tail;
    }
    if (m_headwords.Count() != m_wordCount)
    {
        error = "its .ifo says " + std::to_string(m_wordCount) + " words but its index holds " +
                std::to_string(m_headwords.Count());
        return false;
    }
    // Sorting changes the order used for searching, while synonyms go on naming headwords by their
    // place in the file.
    m_headwords.Sort();
    return true;
}

bool CStarDictDictionary::OpenSynonyms(const fs::path& base, std::string& error)
{
    const fs::path syn = fs::path(base.string() + ".syn");
    // Synonyms are optional: without the file the table stays empty and HeadwordOfSynonym() finds
    // nothing.
    if (!Exists(syn))
        return true;
    std::error_code sizeError;
    if (fs::file_size(syn, sizeError) == 0 && m_synonymCount == 0)
        return true;
    if (!m_synonymMap.Open(syn.string(), error))
    {
        error = "its .syn: " + error;
        return false;
    }
    const std::string_view bytes = m_synonymMap.Bytes();
    if (bytes.size() >= UINT32_MAX)
    {
        error = "its .syn is too large";
        return false;
    }
    m_synonyms.Reset(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(m_synonymCount, 1u << 24)));
    std::size_t at = 0;
    while (at < bytes.size())
    {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string_view::npos || bytes.size() - end - 1 < 4)
        {
            error = "its .syn is cut short after " + std::to_string(m_synonyms.Count()) +
                    " synonyms";
            return false;
        }
        // The number behind a synonym is its headword's place in the index, counting from 0: with
        // 10 headwords, 9 is the last one accepted. HeadwordOfSynonym() uses it without another
        // check.
        if (Big32(bytes.data() + end + 1) >= m_headwords.Count())
        {
            error = "the synonym \"" + std::string(bytes.substr(at, end - at)) +
                    "\" leads past the end of its index";
            return false;
        }
        m_synonyms.Add(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(end - at));
        at = end + 1 + 4;
    }
    // The count is compared only when the .ifo gives a readable one.
    if (m_hasSynonymCount && m_synonyms.Count() != m_synonymCount)
    {
        error = "its .ifo says " + std::to_string(m_synonymCount) +
                " synonyms but its .syn holds " + std::to_string(m_synonyms.Count());
        return false;
    }
    m_synonyms.Sort();
    return true;
}

// An unknown word is no failure: the range is empty and the result is true with nothing added.
// False means that an article could not be read or split; entries added before it stay in
// `entries`.
bool CStarDictDictionary::Find(const std::string& word, std::vector<DictionaryEntry>& entries,
                               std::string& error)
{
    const auto [first, last] = m_headwords.Matching(word);
    // Those spelt exactly as asked come first, the others in the index's order.
    std::vector<const CHeadwordIndex::Headword*> found;
    for (const auto* h = first; h != last; ++h)
        if (m_headwords.Text(*h) == word)
            found.push_back(h);
    for (const auto* h = first; h != last; ++h)
        if (m_headwords.Text(*h) != word)
            found.push_back(h);

    const std::size_t tail = m_offsets64 ? 12 : 8;
    for (const CHeadwordIndex::Headword* headword : found)
    {
        // Steps over the word and its zero byte to the numbers that OpenIndex() has already
        // checked against the size of the articles.
        const char* numbers = m_indexBytes.data() + headword->start + headword->length + 1;
        const std::uint64_t offset =
            m_offsets64 ? std::uint64_t(Big32(numbers)) << 32 | Big32(numbers + 4)
                        : Big32(numbers);
        const std::uint64_t size = Big32(numbers + tail - 4);
        // m_article is filled anew for each headword. The fields MakeEntry() cuts are views into
        // it, so their text is copied into the entry before the next read.
        if (!m_text.Read(offset, size, m_article, error))
            return false;
        DictionaryEntry entry;
        bool hasText = false;
        if (!MakeEntry(m_headwords.Text(*headword), m_article, entry, hasText))
        {
            error = "the article of \"" + std::string(m_headwords.Text(*headword)) +
                    "\" is damaged";
            return false;
        }
        // An article with no field of a type that can be shown gives no entry, and the lookup goes
        // on.
        if (hasText)
            entries.push_back(std::move(entry));
    }
    return true;
}

bool CStarDictDictionary::MakeEntry(std::string_view headword, std::string_view article,
                                    DictionaryEntry& entry, bool& hasText) const
{
    std::vector<std::pair<char, std::string_view>> fields;
    std::size_t at = 0;
    // Cuts the next field at `at` and moves past it. A lower-case type runs to a zero byte, any
    // other type starts with a 4-byte size; false means that such a size is missing or reaches
    // past the article.
    const auto take = [&](char type, bool last) -> bool
    {
        // The last field of a fixed sequence has neither terminator nor size, so it takes all that
        // is left.
        if (last)
        {
            fields.emplace_back(type, article.substr(at));
            at = article.size();
            return true;
        }
        if (std::islower(static_cast<unsigned char>(type)))
        {
            std::size_t end = article.find('\0', at);
            // A field without its zero byte runs to the end of the article; the min below then
            // keeps `at` from passing the end.
            if (end == std::string_view::npos)
                end = article.size();
            fields.emplace_back(type, article.substr(at, end - at));
            at = std::min(end + 1, article.size());
            return true;
        }
        if (article.size() - at < 4)
            return false;
        const std::uint32_t size = Big32(article.data() + at);
        at += 4;
        if (size > article.size() - at)
            return false;
        fields.emplace_back(type, article.substr(at, size));
        at += size;
        return true;
    };
    // With a type sequence the article holds no type bytes. For "tm", an article of "abc", a zero
    // byte and "a pet" gives "abc" as t and "a pet" as m.
    if (!m_typeSequence.empty())
    {
        for (std::size_t i = 0; i < m_typeSequence.size(); ++i)
            if (!take(m_typeSequence[i], i + 1 == m_typeSequence.size()))
                return false;
    }
    else
    {
        while (at < article.size())
        {
            // Without a sequence each field carries its own type byte in front, and the last one
            // is delimited like the others.
            const char type = article[at++];
            if (!take(type, false))
                return false;
        }
    }

    const auto isPlain = [](char type) { return std::strchr("mtyl", type) != nullptr; };
    const auto isMarkup = [](char type) { return std::strchr("hgx", type) != nullptr; };
    bool html = false;
    // One markup field makes the whole entry HTML, so this must be settled before any text is
    // joined. A zero type is ruled out first because strchr also matches the string's own
    // terminator.
    for (const auto& [type, text] : fields)
        html = html || (type != '\0' && isMarkup(type));
    std::string text;
    for (const auto& [type, field] : fields)
    {
        if (type == '\0' || !(isPlain(type) || isMarkup(type)))
            continue;
        if (!text.empty())
            text += html ? "<br>" : "\n";
        // Plain fields are escaped only when they stand beside markup: "a<b" then becomes
        // "a&lt;b", while in an entry of plain fields it stays as it is.
        if (html && isPlain(type))
            text += EscapeHtml(field);
        else
            text += field;
        hasText = true;
    }
    entry.dictionary = m_name;
    entry.headword = std::string(headword);
    entry.text = std::move(text);
    entry.isHtml = html;
    return true;
}

std::string CStarDictDictionary::HeadwordOfSynonym(const std::string& word)
{
    // Also covers a dictionary opened without synonyms, where m_synonymMap may never have been
    // opened.
    if (m_synonyms.Count() == 0)
        return {};
    const auto [first, last] = m_synonyms.Matching(word);
    if (first == last)
        return {};
    // The first match serves unless a later one is spelt exactly as asked.
    const CHeadwordIndex::Headword* chosen = first;
    for (const auto* s = first; s != last; ++s)
        if (m_synonyms.Text(*s) == word)
        {
            chosen = s;
            break;
        }
    // The number counts in the index file's order, not in the sorted one, so InFileOrder() has to
    // translate it.
    const char* number = m_synonymMap.Bytes().data() + chosen->start + chosen->length + 1;
    return std::string(m_headwords.Text(m_headwords.InFileOrder(Big32(number))));
}
