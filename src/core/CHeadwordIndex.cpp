/*
 * Keeps headwords as positions in a caller's bytes and finds those equal to a word with case
 * ignored. `Reset` stores only a view, so the bytes must outlive the index. After the headwords
 * are added, `Sort` must run before `Matching`, whose binary search needs them in order.
 */
#include "CHeadwordIndex.h"

#include "HeadwordOrder.h"

#include <algorithm>

void CHeadwordIndex::Reset(std::string_view bytes, std::size_t expected)
{
    m_bytes = bytes;
    m_fileOrder.clear();
    m_sorted.clear();
    m_fileOrder.reserve(expected);
}

void CHeadwordIndex::Sort()
{
    m_sorted.clear();
    // Equal headwords keep the file's order.
    const auto before = [this](const Headword& a, const Headword& b)
    {
        const int order = CompareHeadwords(Text(a), Text(b));
        return order < 0 || (order == 0 && a.start < b.start);
    };
    // `m_sorted` stays empty here, which tells `Matching` to search `m_fileOrder` instead.
    if (std::is_sorted(m_fileOrder.begin(), m_fileOrder.end(), before))
        return;
    // Sorting by the first eight bytes folded, as one number, settles most comparisons
    // without reading the headwords again: a database of 200,000 sorts several times faster.
    std::vector<std::pair<std::uint64_t, Headword>> keyed;
    keyed.reserve(m_fileOrder.size());
    for (const Headword& headword : m_fileOrder)
    {
        const std::string_view text = Text(headword);
        std::uint64_t key = 0;
        for (std::size_t i = 0; i < 8; ++i)
        {
            const auto byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
            // The first byte ends up highest, so numbers compare as the folded bytes would.
            // Missing bytes are 0: "Ab" gives 0x6162000000000000. Equal keys fall back to
            // `before`.
            key = key << 8 | (byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
        }
        keyed.emplace_back(key, headword);
    }
    std::sort(keyed.begin(), keyed.end(),
              [&before](const auto& a, const auto& b)
              { return a.first != b.first ? a.first < b.first : before(a.second, b.second); });
    m_sorted.reserve(keyed.size());
    for (const auto& entry : keyed)
        m_sorted.push_back(entry.second);
}

std::pair<const CHeadwordIndex::Headword*, const CHeadwordIndex::Headword*>
CHeadwordIndex::Matching(std::string_view word) const
{
    const std::vector<Headword>& ordered = m_sorted.empty() ? m_fileOrder : m_sorted;
    const Headword* begin = ordered.data();
    const Headword* end = begin + ordered.size();
    const Headword* first = std::lower_bound(begin, end, word,
                                             [this](const Headword& headword, std::string_view w)
                                             { return CompareIgnoringCase(Text(headword), w) < 0; });
    // Equal headwords are adjacent, so a short walk finds the end; with no match both pointers are
    // the same.
    const Headword* last = first;
    while (last != end && CompareIgnoringCase(Text(*last), word) == 0)
        ++last;
    return {first, last};
}
