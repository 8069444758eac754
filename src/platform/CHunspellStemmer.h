#pragma once

#include "IWordStemmer.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

struct Hunhandle;

/// The base forms Hunspell's stemmer finds with an installed dictionary (hunspell-en-us).
/// The dictionary is read at the first Stems(), so a stemmer is cheap to make on the GUI
/// thread and opens on the worker that uses it. Hunspell's handle is not thread-safe: one
/// call at a time goes through it.
class CHunspellStemmer : public IWordStemmer
{
public:
    /// `dictionary` is the dictionary's path without extension: its ".aff" and ".dic"
    /// files are read.
    explicit CHunspellStemmer(std::filesystem::path dictionary);
    ~CHunspellStemmer() override;
    CHunspellStemmer(const CHunspellStemmer&) = delete;
    CHunspellStemmer& operator=(const CHunspellStemmer&) = delete;

    /// The American English dictionary of hunspell-en-us.
    static std::filesystem::path DefaultDictionary();

    /// Reads the dictionary now (about 150 ms for en_US), where the first Stems() would
    /// otherwise; false when it cannot be read (TakeProblem() says why).
    bool Open();

    /// The forms left when a regular ending is undone that the dictionary knows (running →
    /// run, which en_US lists as a word of its own; hoping → hope, which it takes for hop
    /// + ing), then Hunspell's stems of `word`. Nothing when the dictionary cannot be read.
    std::vector<std::string> Stems(const std::string& word) override;

    /// Why the stemmer finds nothing, once: the first call after the dictionary failed to
    /// open gives the reason, every other call "".
    std::string TakeProblem();

private:
    bool OpenLocked();

    std::mutex m_mutex;
    std::filesystem::path m_dictionary;
    Hunhandle* m_handle = nullptr;
    bool m_tried = false;
    std::string m_problem;
};
