#pragma once

#include "CMappedFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct z_stream_s z_stream;

/// Random access to a dictzip file (gzip in independently compressed chunks, listed in
/// the header's "RA" field): a read inflates only the chunks it touches, and the last few
/// are kept.
class CDictzipReader
{
public:
    CDictzipReader();
    ~CDictzipReader();
    CDictzipReader(const CDictzipReader&) = delete;
    CDictzipReader& operator=(const CDictzipReader&) = delete;

    /// Checks the header and the chunk table of the mapped file; false with `error` set
    /// when it is not a dictzip file or its table does not fit the file.
    bool Open(CMappedFile file, std::string& error);

    /// The length of the text inflated.
    std::uint64_t Size() const { return m_size; }

    /// Appends `length` bytes of the text from `offset` to `text`; false with `error` set
    /// when a chunk does not inflate to its length.
    bool Read(std::uint64_t offset, std::uint64_t length, std::string& text, std::string& error);

private:
    struct CachedChunk
    {
        std::size_t index = SIZE_MAX;
        std::uint64_t lastUse = 0;
        std::string text;
    };

    bool ReadHeader(std::string& error);
    const std::string* Chunk(std::size_t index, std::string& error);

    CMappedFile m_file;
    z_stream* m_stream = nullptr;
    std::uint32_t m_chunkLength = 0;
    /// Where each chunk starts in the file, with the end of the last one after them.
    std::vector<std::uint64_t> m_chunkStarts;
    std::uint64_t m_size = 0;
    std::vector<CachedChunk> m_cache;
    std::uint64_t m_uses = 0;
};
