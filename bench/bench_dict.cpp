// Looking words up in the dictionaries on the machine: Debian's GCIDE and WordNet (dictd)
// and a StarDict dictionary of 100,000 entries written here once (dictzip articles):
//   dict_open_ms         a new shelf's first look-up, from its construction to the answer
//                        (every index opened and checked on the way).
//   dict_lookup_core_ms  one look-up of a word's forms on an open shelf (found in one or
//                        more, after a form found nowhere, or through a synonym).
#include "BenchFigures.h"
#include "CDictionaryShelf.h"
#include "StarDictWriter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kStarDictWords = 100000;
constexpr int kOpenRuns = 7;
constexpr int kLookUps = 300;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

/// A made-up headword for `i`, spread over the alphabet as real ones are.
std::string Headword(int i)
{
    std::string word;
    for (int n = i * 7919 % 1000003; word.size() < 4 || n > 0; n /= 26)
        word += static_cast<char>('a' + n % 26);
    return word + std::to_string(i % 97);
}
} // namespace

int main()
{
    std::string root = (fs::temp_directory_path() / "vocarell-bench-dict-XXXXXX").string();
    if (!::mkdtemp(root.data()))
        return 1;
    const fs::path dictd = fs::path(root) / "dictd";
    const fs::path starDict = fs::path(root) / "stardict";
    fs::create_directories(dictd);
    fs::create_directories(starDict);
    for (const char* name : {"gcide.index", "gcide.dict.dz", "wn.index", "wn.dict.dz"})
    {
        if (!fs::exists(fs::path("/usr/share/dictd") / name))
        {
            std::fprintf(stderr, "bench_dict: /usr/share/dictd/%s is missing\n", name);
            return 1;
        }
        fs::create_symlink(fs::path("/usr/share/dictd") / name, dictd / name);
    }
    std::vector<StarDictWord> words;
    words.reserve(kStarDictWords + 1);
    for (int i = 0; i < kStarDictWords; ++i)
        words.push_back({Headword(i),
                         {{'m', Headword(i) + " n. the " + std::to_string(i) +
                                    "th made-up word, which means nothing at all."}},
                         {}});
    words.push_back({"apple", {{'m', "苹果"}}, {"apples"}});
    StarDictOptions options;
    options.bookname = "Bench";
    options.dictzip = true;
    if (WriteStarDict(starDict.string(), "bench", words, options).empty())
    {
        std::fprintf(stderr, "bench_dict: cannot write the StarDict dictionary\n");
        return 1;
    }
    const std::vector<DictionaryFolder> folders = {{starDict, DictionaryFormat::StarDict},
                                                   {dictd, DictionaryFormat::Dictd}};

    std::vector<double> openTimes;
    for (int run = 0; run < kOpenRuns; ++run)
    {
        const Clock::time_point start = Clock::now();
        CDictionaryShelf shelf(folders);
        const DictionaryLookup lookup = shelf.LookUp({"apple"});
        openTimes.push_back(Milliseconds(Clock::now() - start));
        if (lookup.entries.size() < 3 || shelf.DictionaryCount() != 3)
        {
            std::fprintf(stderr, "bench_dict: the three dictionaries do not answer\n");
            return 1;
        }
    }

    // Words spread over the alphabet, so that most look-ups inflate chunks of their own:
    // WordNet's headwords (in GCIDE too, often), the bench's own, synonyms and misses.
    std::vector<std::vector<std::string>> asked;
    std::ifstream wordNet("/usr/share/dictd/wn.index");
    std::string line;
    for (int n = 0; std::getline(wordNet, line) && asked.size() < kLookUps; ++n)
    {
        if (n % 500 != 250)
            continue;
        asked.push_back({line.substr(0, line.find('\t'))});
        asked.push_back({"qwzxvk" + std::to_string(n), Headword(n * 13 % kStarDictWords)});
        asked.push_back({"apples"});
    }
    CDictionaryShelf shelf(folders);
    shelf.Open();
    std::vector<double> lookUpTimes;
    for (const std::vector<std::string>& forms : asked)
    {
        const Clock::time_point start = Clock::now();
        const DictionaryLookup lookup = shelf.LookUp(forms);
        lookUpTimes.push_back(Milliseconds(Clock::now() - start));
        if (lookup.entries.empty())
        {
            std::fprintf(stderr, "bench_dict: %s is not found\n", forms.back().c_str());
            return 1;
        }
    }
    std::printf("dict_open_ms: %.0f ms\n", Median(openTimes));
    std::printf("dict_lookup_core_ms: %.2f ms\n", Median(lookUpTimes));
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
