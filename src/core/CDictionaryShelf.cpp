#include "CDictionaryShelf.h"

#include "IDictionary.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

CDictionaryShelf::CDictionaryShelf(std::vector<DictionaryFolder> folders)
    : m_folders(std::move(folders))
{
}

CDictionaryShelf::~CDictionaryShelf() = default;

void CDictionaryShelf::Open()
{
    m_opened = true;
    for (const DictionaryFolder& folder : m_folders)
        OpenFolder(folder);
}

void CDictionaryShelf::OpenFolder(const DictionaryFolder&) {}

void CDictionaryShelf::OpenDictionary(const fs::path&, bool) {}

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
        entries.resize(start);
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
