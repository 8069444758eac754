#pragma once

// Writes small StarDict dictionaries for tests and benchmarks: an ".ifo", an ".idx" (or
// ".idx.gz"), a ".dict" (or ".dict.dz" through the dictzip command) and a ".syn".

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <zlib.h>

struct StarDictWord
{
    std::string headword;
    /// Each field's type letter and its bytes.
    std::vector<std::pair<char, std::string>> fields;
    std::vector<std::string> synonyms;
};

struct StarDictOptions
{
    std::string bookname = "Test Dictionary";
    /// "2.4.2", or "3.0.0" (which writes 64-bit offsets when `offsets64`).
    std::string version = "2.4.2";
    bool offsets64 = false;
    /// The type letters every article has, or "" for articles that name their fields' types.
    std::string sameTypeSequence = "m";
    bool gzipIndex = false;
    bool dictzip = false;
};

/// The words of a tab file as stardict-tools reads one: "headword|synonym...<TAB>text" a
/// line, with "\n" in the text standing for a line break; each text becomes a field of
/// type `type`.
inline std::vector<StarDictWord> StarDictWordsFromTab(const std::string& tab, char type = 'm')
{
    std::vector<StarDictWord> words;
    std::size_t at = 0;
    while (at < tab.size())
    {
        std::size_t end = tab.find('\n', at);
        if (end == std::string::npos)
            end = tab.size();
        const std::string line = tab.substr(at, end - at);
        at = end + 1;
        const std::size_t tabAt = line.find('\t');
        if (tabAt == std::string::npos)
            continue;
        StarDictWord word;
        std::string names = line.substr(0, tabAt);
        for (std::size_t bar; (bar = names.rfind('|')) != std::string::npos;)
        {
            word.synonyms.insert(word.synonyms.begin(), names.substr(bar + 1));
            names.erase(bar);
        }
        word.headword = names;
        std::string text;
        const std::string raw = line.substr(tabAt + 1);
        for (std::size_t i = 0; i < raw.size(); ++i)
        {
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n')
            {
                text += '\n';
                ++i;
            }
            else
                text += raw[i];
        }
        word.fields.emplace_back(type, text);
        words.push_back(std::move(word));
    }
    return words;
}

/// StarDict's order: ASCII case folded first, then bytes.
inline bool StarDictBefore(const std::string& a, const std::string& b)
{
    const auto fold = [](const std::string& s)
    {
        std::string folded = s;
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return folded;
    };
    const std::string fa = fold(a), fb = fold(b);
    if (fa != fb)
        return fa < fb;
    return a < b;
}

inline void AppendBig32(std::string& out, std::uint64_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

/// The article of `word`: with a type sequence its fields in that order, the last one
/// without its terminator or length; without one each field led by its type letter.
inline std::string StarDictArticle(const StarDictWord& word, const std::string& sequence)
{
    std::string article;
    for (std::size_t i = 0; i < word.fields.size(); ++i)
    {
        const auto& [type, text] = word.fields[i];
        const bool last = !sequence.empty() && i + 1 == word.fields.size();
        if (sequence.empty())
            article += type;
        const bool upper = type >= 'A' && type <= 'Z';
        if (upper && !last)
            AppendBig32(article, text.size());
        article += text;
        if (!upper && !last)
            article += '\0';
    }
    return article;
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string GzipBytes(const std::string& bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8,
                 Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

/// Writes the dictionary `folder`/`base`.* and returns the path of its ".ifo".
inline std::string WriteStarDict(const std::string& folder, const std::string& base,
                                 std::vector<StarDictWord> words,
                                 const StarDictOptions& options = {})
{
    std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b)
                     { return StarDictBefore(a.headword, b.headword); });
    std::string dict, idx;
    std::vector<std::pair<std::string, std::uint32_t>> synonyms;
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        const std::string article = StarDictArticle(words[i], options.sameTypeSequence);
        idx += words[i].headword;
        idx += '\0';
        if (options.offsets64)
            AppendBig32(idx, dict.size() >> 32);
        AppendBig32(idx, dict.size() & 0xffffffff);
        AppendBig32(idx, article.size());
        dict += article;
        for (const std::string& synonym : words[i].synonyms)
            synonyms.emplace_back(synonym, static_cast<std::uint32_t>(i));
    }
    std::stable_sort(synonyms.begin(), synonyms.end(), [](const auto& a, const auto& b)
                     { return StarDictBefore(a.first, b.first); });
    std::string syn;
    for (const auto& [synonym, index] : synonyms)
    {
        syn += synonym;
        syn += '\0';
        AppendBig32(syn, index);
    }

    const std::string path = folder + "/" + base;
    std::string ifo = "StarDict's dict ifo file\nversion=" + options.version +
                      "\nwordcount=" + std::to_string(words.size()) +
                      "\nidxfilesize=" + std::to_string(idx.size()) +
                      "\nbookname=" + options.bookname + "\n";
    if (!synonyms.empty())
        ifo += "synwordcount=" + std::to_string(synonyms.size()) + "\n";
    if (!options.sameTypeSequence.empty())
        ifo += "sametypesequence=" + options.sameTypeSequence + "\n";
    if (options.offsets64)
        ifo += "idxoffsetbits=64\n";
    WriteFileBytes(path + ".ifo", ifo);
    if (options.gzipIndex)
        WriteFileBytes(path + ".idx.gz", GzipBytes(idx));
    else
        WriteFileBytes(path + ".idx", idx);
    if (!synonyms.empty())
        WriteFileBytes(path + ".syn", syn);
    WriteFileBytes(path + ".dict", dict);
    if (options.dictzip)
    {
        const std::string command = "dictzip '" + path + ".dict'";
        if (std::system(command.c_str()) != 0)
            return {};
    }
    return path + ".ifo";
}
