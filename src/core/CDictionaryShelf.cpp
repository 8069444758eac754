/*
 * Finds dictionaries on disk and answers look-ups from all of them together. `Open` walks each
 * folder through `OpenFolder`, and `OpenDictionary` turns each candidate into an `IDictionary` or
 * a line in `m_newlyDamaged`. `LookUp` opens the shelf on first use, then tries the forms in order
 * through `Collect`, turning to synonyms only when no form is a headword. A dictionary that fails
 * during a search leaves the shelf and is reported the same way.
 */
#include "CDictionaryShelf.h"

#include "CDictdDictionary.h"
#include "CStarDictDictionary.h"
#include "IDictionary.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

CDictionaryShelf::CDictionaryShelf(std::vector<DictionaryFolder> folders)
    : m_folders(std::move(folders))
{
}

// Defined here because the header only declares `IDictionary`, and destroying the `unique_ptr`s
// needs the complete type.
CDictionaryShelf::~CDictionaryShelf() = default;

void CDictionaryShelf::Open()
{
    m_opened = true;
    for (const DictionaryFolder& folder : m_folders)
        OpenFolder(folder);
}

void CDictionaryShelf::OpenFolder(const DictionaryFolder& folder)
{
    // StarDict's own folders hold a folder per dictionary; three levels reach them.
    constexpr int kDeepest = 3;
    // Each test excludes only the other format, so a format that is neither of the two looks for
    // both kinds.
    const bool starDict = folder.format != DictionaryFormat::Dictd;
    const bool dictd = folder.format != DictionaryFormat::StarDict;
    std::error_code error;
    if (!fs::is_directory(folder.path, error))
        return;
    std::vector<std::pair<fs::path, bool>> found;
    fs::recursive_directory_iterator it(folder.path,
                                        fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        // Files directly in the folder have depth 0, so files up to three folders down are still
        // seen.
        if (it.depth() >= kDeepest)
            it.disable_recursion_pending();
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const fs::path& path = it->path();
        const std::string extension = path.extension().string();
        // An ".index" file with no articles beside it is passed over silently, not reported as
        // damaged.
        if (starDict && extension == ".ifo")
            found.emplace_back(path, true);
        else if (dictd && extension == ".index" && !CDictdDictionary::TextOf(path).empty())
            found.emplace_back(path, false);
    }
    // Directory iteration has no fixed order; sorting makes the order of the results repeatable.
    std::sort(found.begin(), found.end());
    for (const auto& [path, isStarDict] : found)
        OpenDictionary(path, isStarDict);
}

void CDictionaryShelf::OpenDictionary(const fs::path& path, bool starDict)
{
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error)
        canonical = path;
    // Recorded before opening, so a dictionary reached through two folders or a link opens once,
    // and a damaged one is not tried again.
    if (!m_seen.insert(canonical).second)
        return;
    std::string name, reason;
    std::unique_ptr<IDictionary> dictionary;
    if (starDict)
        dictionary = CStarDictDictionary::Open(path, name, reason);
    else
        dictionary = CDictdDictionary::Open(path, name, reason);
    if (dictionary)
        m_dictionaries.push_back(std::move(dictionary));
    else
        Damaged(name, reason);
}

void CDictionaryShelf::Damaged(const std::string& name, const std::string& reason)
{
    m_newlyDamaged.push_back(name + ": " + reason);
}

bool CDictionaryShelf::Collect(const std::string& word, std::vector<DictionaryEntry>& entries)
{
    const std::size_t before = entries.size();
    for (auto it = m_dictionaries.begin(); it != m_dictionaries.end();)
    {
        const std::size_t start = entries.size();
        std::string error;
        if ((*it)->Find(word, entries, error))
        {
            ++it;
            continue;
        }
        // Drops what the failing dictionary added before its error, keeping the entries of those
        // before it.
        entries.resize(start);
        // The name belongs to the dictionary, so it is used before the erase destroys it.
        Damaged((*it)->Name(), error);
        it = m_dictionaries.erase(it);
    }
    return entries.size() > before;
}

DictionaryLookup CDictionaryShelf::LookUp(const std::vector<std::string>& forms)
{
    if (!m_opened)
        Open();
    DictionaryLookup lookup;
    for (const std::string& form : forms)
    {
        if (!form.empty() && Collect(form, lookup.entries))
        {
            lookup.form = form;
            return lookup;
        }
    }
    for (const std::string& form : forms)
    {
        if (form.empty())
            continue;
        for (const auto& dictionary : m_dictionaries)
        {
            const std::string headword = dictionary->HeadwordOfSynonym(form);
            if (!headword.empty() && Collect(headword, lookup.entries))
            {
                lookup.form = headword;
                return lookup;
            }
        }
    }
    return lookup;
}

std::vector<std::string> CDictionaryShelf::TakeNewlyDamaged()
{
    std::vector<std::string> damaged;
    damaged.swap(m_newlyDamaged);
    return damaged;
}

std::size_t CDictionaryShelf::DictionaryCount() const { return m_dictionaries.size(); }
