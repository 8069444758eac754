#include "CHunspellStemmer.h"

#include "RegularEndings.h"

#include <algorithm>
#include <hunspell.h>
#include <system_error>
#include <utility>

namespace
{

std::string AsciiLower(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

CHunspellStemmer::CHunspellStemmer(std::filesystem::path dictionary)
    : m_dictionary(std::move(dictionary))
{
}

CHunspellStemmer::~CHunspellStemmer()
{
    if (m_handle != nullptr)
        Hunspell_destroy(m_handle);
}

std::filesystem::path CHunspellStemmer::DefaultDictionary()
{
    return "/usr/share/hunspell/en_US";
}

bool CHunspellStemmer::OpenLocked()
{
    if (m_tried)
        return m_handle != nullptr;
    m_tried = true;
    std::filesystem::path aff = m_dictionary;
    aff += ".aff";
    std::filesystem::path dic = m_dictionary;
    dic += ".dic";
    // Hunspell makes an empty dictionary of a missing file and only writes to stderr,
    // so the files are checked first.
    for (const std::filesystem::path& file : {aff, dic})
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
        {
            m_problem = "Base forms of words are not looked up: the Hunspell dictionary " +
                        file.string() + " is missing (install hunspell-en-us).";
            return false;
        }
    }
    m_handle = Hunspell_create(aff.c_str(), dic.c_str());
    if (m_handle == nullptr)
        m_problem = "Base forms of words are not looked up: Hunspell could not read the "
                    "dictionary " +
                    dic.string() + ".";
    return m_handle != nullptr;
}

bool CHunspellStemmer::Open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return OpenLocked();
}

std::vector<std::string> CHunspellStemmer::Stems(const std::string& word)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (word.empty() || !OpenLocked())
        return {};
    // A dictionary in another encoding than UTF-8 still reads ASCII words the same.
    const bool utf8 = std::string(Hunspell_get_dic_encoding(m_handle)) == "UTF-8";
    if (!utf8 && !IsAscii(word))
        return {};

    std::vector<std::string> stems;
    auto add = [&](const std::string& stem)
    {
        if (!stem.empty() && stem != word && (utf8 || IsAscii(stem)) &&
            std::find(stems.begin(), stems.end(), stem) == stems.end())
            stems.push_back(stem);
    };

    // en_US lists many inflected forms as words of their own (running, stopped, taking),
    // whose stem is then the word itself, and its affix rules double no consonant, so it
    // takes "hoping" for hop + ing: the regular endings are undone first, keeping the
    // forms the dictionary knows.
    for (const std::string& candidate : FormsWithoutRegularEnding(AsciiLower(word)))
    {
        if (Hunspell_spell(m_handle, candidate.c_str()) != 0)
            add(candidate);
    }
    char** list = nullptr;
    const int count = Hunspell_stem(m_handle, &list, word.c_str());
    for (int i = 0; i < count; ++i)
        add(list[i]);
    Hunspell_free_list(m_handle, &list, count);
    return stems;
}

std::string CHunspellStemmer::TakeProblem()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_problem, std::string());
}
