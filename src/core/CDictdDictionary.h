#pragma once

#include "CDictionaryText.h"
#include "CHeadwordIndex.h"
#include "CMappedFile.h"
#include "IDictionary.h"

#include <filesystem>
#include <memory>
#include <string>

/// A dictd database: its ".index" (a line per headword with the article's offset and
/// length in dictd's base-64 digits) and its articles (".dict" or ".dict.dz").
class CDictdDictionary final : public IDictionary
{
public:
    /// Opens the database whose index is `indexPath`; null when it is damaged, with `name`
    /// (its file's name) and `error` set.
    static std::unique_ptr<CDictdDictionary> Open(const std::filesystem::path& indexPath,
                                                  std::string& name, std::string& error);

    /// The articles' file that goes with `indexPath`, or an empty path when there is none.
    static std::filesystem::path TextOf(const std::filesystem::path& indexPath);

    const std::string& Name() const override { return m_name; }
    bool Find(const std::string& word, std::vector<DictionaryEntry>& entries,
              std::string& error) override;
    /// dictd databases have no synonyms.
    std::string HeadwordOfSynonym(const std::string&) override { return {}; }

private:
    CDictdDictionary() = default;
    bool ReadIndex(std::string& error);
    /// The offset and length on a headword's line (checked when the index was read).
    void Place(const CHeadwordIndex::Headword& headword, std::uint64_t& offset,
               std::uint64_t& length) const;

    std::string m_name;
    CMappedFile m_index;
    CHeadwordIndex m_headwords;
    CDictionaryText m_text;
    std::string m_article;
};
