/*
 * Looks words up in a dictd database, an index of tab-separated lines beside a file of articles.
 * `Open` pairs the two files and runs `ReadIndex`, which checks the lines and keeps each headword
 * only as a position in the mapped index. `Find` takes the range of matches from `m_headwords`,
 * has `Place` parse the offset and length from the index again, and reads the article through
 * `m_text`.
 */
#include "CDictdDictionary.h"

#include <algorithm>
#include <cstring>

namespace fs = std::filesystem;

namespace
{
/// The value of one of dictd's base-64 digits, or -1.
int DigitValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The most significant digit comes first: "BA" is 1 * 64 + 0 = 64. Ten digits carry 60 bits, so
// `value` cannot overflow. On false, `value` may hold a partial result.
bool ParseNumber(std::string_view digits, std::uint64_t& value)
{
    if (digits.empty() || digits.size() > 10)
        return false;
    value = 0;
    for (char c : digits)
    {
        const int digit = DigitValue(c);
        if (digit < 0)
            return false;
        value = value * 64 + static_cast<std::uint64_t>(digit);
    }
    return true;
}

bool IsDatabaseInfo(std::string_view headword)
{
    return headword.substr(0, 12) == "00-database-" || headword.substr(0, 10) == "00database";
}

bool IsShortName(std::string_view headword)
{
    return headword == "00-database-short" || headword == "00databaseshort";
}

/// The database's short name from its "00-database-short" article: the article's first
/// line repeats the headword, and the name follows, indented.
std::string ShortName(std::string_view article)
{
    const std::size_t firstLineEnd = article.find('\n');
    // The first line goes only when its first word is the headword; `std::min` ends that word at
    // the line's end when the line has no blank.
    if (firstLineEnd != std::string_view::npos &&
        IsShortName(article.substr(0, std::min(firstLineEnd, article.find_first_of(" \t")))))
        article.remove_prefix(firstLineEnd + 1);
    std::string name;
    for (char c : article)
    {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        // Leading space is dropped and a run of white space becomes one blank, so " My \n dict"
        // gives "My dict".
        if (space && (name.empty() || name.back() == ' '))
            continue;
        name += space ? ' ' : c;
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}
} // namespace

fs::path CDictdDictionary::TextOf(const fs::path& indexPath)
{
    fs::path base = indexPath;
    base.replace_extension();
    std::error_code ignored;
    // The compressed file wins when both are there; one that cannot be examined counts as absent.
    for (const char* extension : {".dict.dz", ".dict"})
    {
        const fs::path text = base.string() + extension;
        if (fs::is_regular_file(text, ignored))
            return text;
    }
    return {};
}

std::unique_ptr<CDictdDictionary> CDictdDictionary::Open(const fs::path& indexPath,
                                                         std::string& name, std::string& error)
{
    std::unique_ptr<CDictdDictionary> dictionary(new CDictdDictionary);
    // Set before anything can fail, so that the caller has a name to report with the error.
    name = indexPath.stem().string();
    dictionary->m_name = name;
    const fs::path text = TextOf(indexPath);
    if (text.empty())
    {
        error = "it has no .dict or .dict.dz file";
        return nullptr;
    }
    if (!dictionary->m_index.Open(indexPath.string(), error))
    {
        error = "its .index: " + error;
        return nullptr;
    }
    // Must come before `ReadIndex`, which compares offsets with the size of the text and reads the
    // short name from it.
    if (!dictionary->m_text.Open(text.string(), error))
    {
        error = "its " + text.filename().string() + ": " + error;
        return nullptr;
    }
    const bool read = dictionary->ReadIndex(error);
    name = dictionary->m_name;
    if (!read)
        return nullptr;
    return dictionary;
}

bool CDictdDictionary::ReadIndex(std::string& error)
{
    const std::string_view bytes = m_index.Bytes();
    // Headword positions are kept in 32 bits.
    if (bytes.size() >= UINT32_MAX)
    {
        error = "its index is too large";
        return false;
    }
    // About 20 bytes a line in the real databases.
    m_headwords.Reset(bytes, bytes.size() / 20);
    std::size_t at = 0;
    std::size_t lineNumber = 0;
    std::uint64_t nameOffset = 0, nameLength = 0;
    while (at < bytes.size())
    {
        ++lineNumber;
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t lineStart = at;
        at = end + 1;
        if (line.empty())
            continue;
        const std::size_t tab1 = line.find('\t');
        // A missing tab carries `npos` forward, so a line without a second tab is refused below
        // before its numbers are cut out. The third tab is optional, and what follows it is
        // ignored.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        std::size_t tab3 = tab2 == std::string_view::npos ? tab2 : line.find('\t', tab2 + 1);
        if (tab3 == std::string_view::npos)
            tab3 = line.size();
        std::uint64_t offset = 0, length = 0;
        if (tab2 == std::string_view::npos ||
            !ParseNumber(line.substr(tab1 + 1, tab2 - tab1 - 1), offset) ||
            !ParseNumber(line.substr(tab2 + 1, tab3 - tab2 - 1), length))
        {
            error = "line " + std::to_string(lineNumber) +
                    " of its index is not a headword, an offset and a length";
            return false;
        }
        // The offset is tested first so that the subtraction cannot wrap. In a text of 100 bytes,
        // offset 90 with length 10 passes and length 11 does not.
        if (offset > m_text.Size() || length > m_text.Size() - offset)
        {
            error = "the entry on line " + std::to_string(lineNumber) +
                    " of its index lies past the end of its articles";
            return false;
        }
        const std::string_view headword = line.substr(0, tab1);
        if (IsDatabaseInfo(headword))
        {
            if (IsShortName(headword))
            {
                nameOffset = offset;
                nameLength = length;
            }
            continue;
        }
        m_headwords.Add(static_cast<std::uint32_t>(lineStart), static_cast<std::uint32_t>(tab1));
    }
    // Without a short-name entry the length is still 0 and the file's name stays, as it does for
    // an article of 4096 bytes or more.
    if (nameLength > 0 && nameLength < 4096)
    {
        std::string article;
        if (!m_text.Read(nameOffset, nameLength, article, error))
            return false;
        const std::string name = ShortName(article);
        if (!name.empty())
            m_name = name;
    }
    // The databases are sorted by dictd's own rules (some ignore all but letters and
    // digits), so they are searched in an order of their own, made once here.
    m_headwords.Sort();
    return true;
}

void CDictdDictionary::Place(const CHeadwordIndex::Headword& headword, std::uint64_t& offset,
                             std::uint64_t& length) const
{
    // Starts after the tab that ends the headword. Two numbers of up to 10 digits, the tab between
    // them and a terminator take 22 bytes, so 32 are enough; the search for a line end cuts off
    // any part of the next line.
    const std::string_view rest =
        m_index.Bytes().substr(headword.start + headword.length + 1, 32);
    const std::size_t tab = rest.find('\t');
    std::size_t end = rest.find_first_of("\t\r\n", tab + 1);
    if (end == std::string_view::npos)
        end = rest.size();
    ParseNumber(rest.substr(0, tab), offset);
    ParseNumber(rest.substr(tab + 1, end - tab - 1), length);
}

bool CDictdDictionary::Find(const std::string& word, std::vector<DictionaryEntry>& entries,
                            std::string& error)
{
    const auto [first, last] = m_headwords.Matching(word);
    // Two passes over the same range put headwords spelled exactly like `word` before those that
    // differ in case.
    for (int exact = 1; exact >= 0; --exact)
    {
        for (const auto* headword = first; headword != last; ++headword)
        {
            const std::string_view text = m_headwords.Text(*headword);
            if ((text == word) != (exact == 1))
                continue;
            std::uint64_t offset = 0, length = 0;
            Place(*headword, offset, length);
            // On failure the entries already added stay in `entries`; `CDictionaryShelf::Collect`
            // takes them off.
            if (!m_text.Read(offset, length, m_article, error))
                return false;
            entries.push_back({m_name, std::string(text), m_article, false});
        }
    }
    return true;
}
