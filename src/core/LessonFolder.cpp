#include "LessonFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string FolderDisplayName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LessonTitleOf(const std::string& fileName)
{
    const auto dot = fileName.find_last_of('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

namespace
{
bool EndsWithLrc(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string ending = name.substr(name.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".lrc";
}

bool LessCaseInsensitive(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](unsigned char x, unsigned char y)
                                        { return std::tolower(x) < std::tolower(y); });
}
} // namespace

LessonFolderListing ListLessonFolder(const std::string& path)
{
    LessonFolderListing listing;
    std::error_code error;
    listing.exists = fs::exists(path, error);
    if (!listing.exists || !fs::is_directory(path, error))
        return listing;

    std::vector<std::string> names;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (!EndsWithLrc(name))
            continue;
        listing.hasLyricEntries = true;
        std::error_code typeError;
        if (!it->is_directory(typeError))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b)
              { return LessCaseInsensitive(a, b) || (!LessCaseInsensitive(b, a) && a < b); });
    for (const std::string& name : names)
        listing.titles.push_back(LessonTitleOf(name));
    return listing;
}
