#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

/// The headwords of a dictionary's index file, as places in its bytes, searchable by a
/// binary search in StarDict's order (case ignored first) whatever order the file has.
class CHeadwordIndex
{
public:
    struct Headword
    {
        std::uint32_t start;
        std::uint32_t length;
    };

    /// Forgets the headwords; `bytes` is the index they will be found in.
    void Reset(std::string_view bytes, std::size_t expected);
    /// Adds the next headword of the file.
    void Add(std::uint32_t start, std::uint32_t length) { m_fileOrder.push_back({start, length}); }
    /// Makes the headwords searchable: when the file was not in order, an ordered copy is
    /// made once.
    void Sort();

    std::size_t Count() const { return m_fileOrder.size(); }
    /// The `index`th headword of the file.
    const Headword& InFileOrder(std::size_t index) const { return m_fileOrder[index]; }
    std::string_view Text(const Headword& headword) const
    {
        return m_bytes.substr(headword.start, headword.length);
    }

    /// The headwords equal to `word` with case ignored, as a range of the ordered ones.
    std::pair<const Headword*, const Headword*> Matching(std::string_view word) const;

private:
    std::string_view m_bytes;
    std::vector<Headword> m_fileOrder;
    /// Empty when the file's order is the search order.
    std::vector<Headword> m_sorted;
};
