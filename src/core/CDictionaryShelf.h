#pragma once

#include "DictionaryEntry.h"
#include "DictionaryFolder.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

class IDictionary;

/// What a look-up found.
struct DictionaryLookup
{
    /// The form that was found (a synonym's headword when it came through one); "" when
    /// none was.
    std::string form;
    /// The entries of every dictionary for that form, in folder order.
    std::vector<DictionaryEntry> entries;
};

/// The dictionaries found in a list of folders, opened once (memory-mapped, nothing read
/// whole) and asked together. Damaged dictionaries are skipped and reported once.
///
/// One thread at a time uses a shelf.
class CDictionaryShelf
{
public:
    explicit CDictionaryShelf(std::vector<DictionaryFolder> folders);
    ~CDictionaryShelf();

    CDictionaryShelf(const CDictionaryShelf&) = delete;
    CDictionaryShelf& operator=(const CDictionaryShelf&) = delete;

    /// Finds and opens every dictionary in the folders that is not open yet; the first
    /// `LookUp` calls it.
    void Open();

    /// The entries for the first of `forms` that any dictionary has as a headword (case
    /// ignored); when none has any, the first that a StarDict synonym file leads to a
    /// headword from.
    DictionaryLookup LookUp(const std::vector<std::string>& forms);

    /// "name: reason" for each dictionary skipped as damaged since the last call.
    std::vector<std::string> TakeNewlyDamaged();

    /// How many dictionaries are open and answering.
    std::size_t DictionaryCount() const;

private:
    void OpenFolder(const DictionaryFolder& folder);
    void OpenDictionary(const std::filesystem::path& path, bool starDict);
    void Damaged(const std::string& name, const std::string& reason);
    /// Adds every answering dictionary's entries for `word`; false when there are none.
    bool Collect(const std::string& word, std::vector<DictionaryEntry>& entries);

    std::vector<DictionaryFolder> m_folders;
    bool m_opened = false;
    std::set<std::filesystem::path> m_seen;
    std::vector<std::unique_ptr<IDictionary>> m_dictionaries;
    std::vector<std::string> m_newlyDamaged;
};
