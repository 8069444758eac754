#pragma once

#include <filesystem>

/// Which kinds of dictionary a folder is searched for.
enum class DictionaryFormat
{
    StarDict,
    Dictd,
    Any
};

/// A folder where dictionaries are looked for, with the kinds it may hold.
struct DictionaryFolder
{
    std::filesystem::path path;
    DictionaryFormat format = DictionaryFormat::Any;
};
