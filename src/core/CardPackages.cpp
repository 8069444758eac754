#include "CardPackages.h"

#include "AnkiNoteType.h"
#include "CAnkiCollection.h"
#include "ReadWholeFile.h"
#include "WriteFileAtomically.h"

#include <nlohmann/json.hpp>
#include <zip.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/// The folder part of `path` ("." for a bare name) and its file name.
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

CardExportResult Failed(const std::string& error)
{
    CardExportResult result;
    result.error = error;
    return result;
}

std::string CannotWrite(const std::string& path, const std::string& reason)
{
    return "无法写入“" + path + "”（" + reason + "）";
}

/// A folder of its own under the system's temporary folder, removed with what it holds.
class CTemporaryFolder
{
public:
    CTemporaryFolder()
    {
        std::error_code error;
        std::string templ =
            (std::filesystem::temp_directory_path(error) / "vocarell-cards-XXXXXX").string();
        if (error)
            templ = "/tmp/vocarell-cards-XXXXXX";
        if (::mkdtemp(templ.data()))
            m_path = templ;
        else
            m_error = std::strerror(errno);
    }
    ~CTemporaryFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    CTemporaryFolder(const CTemporaryFolder&) = delete;
    CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;

    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_path;
    std::string m_error;
};

/// A new empty file beside the target, given the permissions a new file gets, that the
/// package is written to before it takes the target's name; removed unless Keep() is called.
class CTemporaryFile
{
public:
    explicit CTemporaryFile(const std::string& folder)
    {
        std::random_device seed;
        std::mt19937 random(seed());
        static const char kLetters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            std::string name = ".vocarell-export-";
            for (int i = 0; i < 8; ++i)
                name += kLetters[random() % (sizeof kLetters - 1)];
            const std::string path = folder + "/" + name;
            // 0666 as open() takes it: the system applies the user's umask, as to any new file.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
            {
                ::close(fd);
                m_path = path;
                return;
            }
            if (errno != EEXIST)
                break;
        }
        m_error = std::strerror(errno);
    }
    ~CTemporaryFile()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }
    void Keep() { m_path.clear(); }

private:
    std::string m_path;
    std::string m_error;
};

/// Why libzip failed, in the system's words where the system gave the reason.
std::string ZipReason(zip_t* archive)
{
    zip_error_t* error = zip_get_error(archive);
    if (zip_error_code_system(error) != 0 && zip_error_system_type(error) == ZIP_ET_SYS)
        return std::strerror(zip_error_code_system(error));
    return zip_error_strerror(error);
}

/// Adds the file at `path` to `archive` as `name`, compressed or stored as it is.
bool AddFile(zip_t* archive, const std::string& name, const std::string& path, bool compress)
{
    zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0)
    {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                    compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0;
}

/// Makes the file at `path` durable on disk.
bool SyncFile(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
    {
        error = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

/// `text` as one field of a line of tab-separated text: a tab would end the field.
std::string WithoutTabs(std::string text)
{
    for (char& c : text)
        if (c == '\t')
            c = ' ';
    return text;
}

std::int64_t NowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace

CardExportResult WriteAnkiPackage(const std::vector<Card>& cards, const std::string& mediaFolder,
                                  const std::string& deckName, const std::string& path)
{
    std::string folder;
    std::string name;
    SplitPath(path, folder, name);
    if (name.empty())
        return Failed(CannotWrite(path, std::strerror(EISDIR)));
    struct stat existing
    {
    };
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Failed(CannotWrite(path, std::strerror(EISDIR)));
    // A package the user made read-only stays as it is.
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return Failed(CannotWrite(path, std::strerror(errno)));

    // The collection is made first, away from the target's folder.
    CTemporaryFolder work;
    if (work.Path().empty())
        return Failed("无法建立临时文件夹（" + work.Error() + "）");
    const std::string database = work.Path() + "/collection.anki2";
    CardExportResult result;
    CAnkiCollection collection;
    std::string error =
        collection.Create(database, deckName.empty() ? "Vocarell" : deckName, NowMilliseconds());
    // The media map numbers each clip once, however many cards name it.
    std::map<std::string, int> mediaIndex;
    nlohmann::json media = nlohmann::json::object();
    for (std::size_t i = 0; i < cards.size() && error.empty(); ++i)
    {
        const Card& card = cards[i];
        const std::string clip = AnkiClipOf(card, mediaFolder);
        if (clip.empty())
            ++result.withoutAudio;
        else if (!mediaIndex.count(clip))
        {
            const int index = static_cast<int>(mediaIndex.size());
            mediaIndex[clip] = index;
            media[std::to_string(index)] = clip;
        }
        error = collection.AddNote("vocarell-" + card.id, AnkiNoteFields(card, clip),
                                   static_cast<int>(i) + 1);
    }
    if (error.empty())
        error = collection.Finish();
    if (!error.empty())
        return Failed(error);

    // Then the zip, beside the target so that it takes the target's name in one step.
    CTemporaryFile temporary(folder);
    if (temporary.Path().empty())
        return Failed(CannotWrite(path, temporary.Error()));
    int openError = 0;
    zip_t* archive = zip_open(temporary.Path().c_str(), ZIP_TRUNCATE, &openError);
    if (!archive)
    {
        zip_error_t reason;
        zip_error_init_with_code(&reason, openError);
        const std::string text = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return Failed(CannotWrite(path, text));
    }
    const std::string mediaText =
        media.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    bool added = AddFile(archive, "collection.anki2", database, true);
    if (added)
    {
        zip_source_t* source = zip_source_buffer(archive, mediaText.data(), mediaText.size(), 0);
        added = source && zip_file_add(archive, "media", source, ZIP_FL_ENC_UTF_8) >= 0;
        if (source && !added)
            zip_source_free(source);
    }
    for (const auto& [clip, index] : mediaIndex)
    {
        if (!added)
            break;
        // Clips are compressed already: stored as they are, the package is made faster.
        added = AddFile(archive, std::to_string(index), mediaFolder + "/" + clip, false);
    }
    if (!added)
    {
        const std::string reason = ZipReason(archive);
        zip_discard(archive);
        return Failed(CannotWrite(path, reason));
    }
    if (zip_close(archive) != 0)
    {
        const std::string reason = ZipReason(archive);
        zip_discard(archive);
        return Failed(CannotWrite(path, reason));
    }

    if (exists)
        ::chmod(temporary.Path().c_str(), existing.st_mode & 07777);
    std::string syncError;
    if (!SyncFile(temporary.Path(), syncError))
        return Failed(CannotWrite(path, syncError));
    if (::rename(temporary.Path().c_str(), path.c_str()) != 0)
        return Failed(CannotWrite(path, std::strerror(errno)));
    temporary.Keep();
    SyncFolder(folder);

    result.ok = true;
    result.cards = static_cast<int>(cards.size());
    return result;
}

CardExportResult WriteCardsText(const std::vector<Card>& cards, const std::string& mediaFolder,
                                const std::string& folder)
{
    const std::string textMedia = folder + "/media";
    std::error_code made;
    std::filesystem::create_directories(textMedia, made);
    if (made)
        return Failed(CannotWrite(textMedia, made.message()));

    CardExportResult result;
    // Anki reads these header lines; other programs take the text as it is.
    std::string text = "#separator:tab\n#html:true\n";
    for (const Card& card : cards)
    {
        std::string clip = AnkiClipOf(card, mediaFolder);
        std::string bytes;
        std::string error;
        if (!clip.empty() && !ReadWholeFile(mediaFolder + "/" + clip, bytes, error))
            clip.clear();
        if (!clip.empty())
        {
            const FileWriteResult copied = WriteFileAtomically(textMedia + "/" + clip, bytes);
            if (!copied.ok)
                return Failed(CannotWrite(textMedia + "/" + clip, copied.error));
        }
        else
            ++result.withoutAudio;
        const std::vector<std::string> fields = AnkiNoteFields(card, clip);
        for (std::size_t i = 0; i < fields.size(); ++i)
            text += (i == 0 ? "" : "\t") + WithoutTabs(fields[i]);
        text += '\n';
    }
    const std::string textPath = folder + "/cards.txt";
    const FileWriteResult written = WriteFileAtomically(textPath, text);
    if (!written.ok)
        return Failed(CannotWrite(textPath, written.error));
    result.ok = true;
    result.cards = static_cast<int>(cards.size());
    return result;
}
