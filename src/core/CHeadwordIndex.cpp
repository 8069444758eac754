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
    if (std::is_sorted(m_fileOrder.begin(), m_fileOrder.end(), before))
        return;
    m_sorted = m_fileOrder;
    std::sort(m_sorted.begin(), m_sorted.end(), before);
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
    const Headword* last = first;
    while (last != end && CompareIgnoringCase(Text(*last), word) == 0)
        ++last;
    return {first, last};
}
