#pragma once

#include "CDictionaryText.h"
#include "CHeadwordIndex.h"
#include "CMappedFile.h"
#include "IDictionary.h"

#include <filesystem>
#include <memory>
#include <string>

/// A StarDict dictionary: its ".ifo", its index (".idx", or ".idx.gz" inflated once),
/// its articles (".dict" or ".dict.dz") and its synonyms (".syn"), checked against one
/// another when opened.
class CStarDictDictionary final : public IDictionary
{
public:
    /// Opens the dictionary that `ifoPath` describes; null when it is damaged, with `name`
    /// (its book name, or its file's name when that is not known) and `error` set.
    static std::unique_ptr<CStarDictDictionary> Open(const std::filesystem::path& ifoPath,
                                                     std::string& name, std::string& error);

    const std::string& Name() const override { return m_name; }
    bool Find(const std::string& word, std::vector<DictionaryEntry>& entries,
              std::string& error) override;
    std::string HeadwordOfSynonym(const std::string& word) override;

private:
    CStarDictDictionary() = default;
    bool ReadInfo(const std::filesystem::path& ifoPath, std::string& error);
    bool OpenIndex(const std::filesystem::path& base, std::string& error);
    bool OpenSynonyms(const std::filesystem::path& base, std::string& error);
    /// Turns an article's fields into an entry; false when they run past its end.
    bool MakeEntry(std::string_view headword, std::string_view article, DictionaryEntry& entry,
                   bool& hasText) const;

    std::string m_name;
    std::string m_version;
    std::uint64_t m_wordCount = 0;
    std::uint64_t m_indexSize = 0;
    std::uint64_t m_synonymCount = 0;
    bool m_hasSynonymCount = false;
    bool m_offsets64 = false;
    std::string m_typeSequence;

    CMappedFile m_indexMap;
    /// An ".idx.gz" inflated: gzip cannot be read from the middle, so the index is held
    /// in memory whole.
    std::string m_inflatedIndex;
    std::string_view m_indexBytes;
    CHeadwordIndex m_headwords;
    CDictionaryText m_text;

    CMappedFile m_synonymMap;
    CHeadwordIndex m_synonyms;
    std::string m_article;
};
