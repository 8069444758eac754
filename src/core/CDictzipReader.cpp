/*
 * Reads any range of a dictzip file's text without inflating the whole file. `Open` takes over the
 * mapped file, and `ReadHeader` turns the chunk table into file positions in `m_chunkStarts` and
 * works out the text's length. `Read` then splits a range at chunk boundaries and gets each piece
 * from `Chunk`, which inflates into a small cache that reuses the least recently used slot. All
 * chunks share one zlib stream, which is reset before each.
 */
#include "CDictzipReader.h"

#include <algorithm>
#include <zlib.h>

namespace
{
constexpr std::size_t kCachedChunks = 4;

unsigned ByteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// The low byte comes first: 0x34 0x12 gives 0x1234.
unsigned Little16(std::string_view bytes, std::size_t at)
{
    return ByteAt(bytes, at) | ByteAt(bytes, at + 1) << 8;
}

/// Skips a zero-terminated field from `at`; false when the file ends first.
bool SkipTerminated(std::string_view bytes, std::size_t& at)
{
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string_view::npos)
        return false;
    at = end + 1;
    return true;
}
} // namespace

CDictzipReader::CDictzipReader() : m_cache(kCachedChunks) {}

CDictzipReader::~CDictzipReader()
{
    if (m_stream)
    {
        inflateEnd(m_stream);
        delete m_stream;
    }
}

bool CDictzipReader::Open(CMappedFile file, std::string& error)
{
    m_file = std::move(file);
    if (!ReadHeader(error))
        return false;
    m_stream = new z_stream{};
    // Each chunk is a raw deflate stream of its own, flushed so that it needs nothing
    // before it.
    if (inflateInit2(m_stream, -MAX_WBITS) != Z_OK)
    {
        // Cleared so that the destructor does not call `inflateEnd` on a stream that was never
        // initialised.
        delete m_stream;
        m_stream = nullptr;
        error = "the decompressor cannot be started";
        return false;
    }
    return true;
}

bool CDictzipReader::ReadHeader(std::string& error)
{
    const std::string_view bytes = m_file.Bytes();
    constexpr unsigned kHeaderCrc = 2, kExtra = 4, kName = 8, kComment = 16, kReserved = 0xe0;
    // A gzip header takes at least 10 bytes and the trailer 8.
    if (bytes.size() < 18 || ByteAt(bytes, 0) != 0x1f || ByteAt(bytes, 1) != 0x8b)
    {
        error = "not a gzip file";
        return false;
    }
    const unsigned flags = ByteAt(bytes, 3);
    if (ByteAt(bytes, 2) != 8 || (flags & kReserved))
    {
        error = "a bad gzip header";
        return false;
    }
    if (!(flags & kExtra))
    {
        error = "gzip without dictzip's chunk table (compress it with dictzip)";
        return false;
    }
    std::size_t at = 10;
    const std::size_t extraLength = Little16(bytes, at);
    at += 2;
    if (at + extraLength > bytes.size())
    {
        error = "a bad gzip header (its extra field runs past the file)";
        return false;
    }
    const std::size_t extraEnd = at + extraLength;
    bool found = false;
    std::size_t chunkCount = 0;
    std::size_t table = 0;
    // Walks the subfields, each with a two-byte name, a two-byte length and its data, until "RA"
    // turns up or one overruns the extra field.
    while (at + 4 <= extraEnd)
    {
        const std::size_t fieldLength = Little16(bytes, at + 2);
        const std::size_t data = at + 4;
        if (data + fieldLength > extraEnd)
            break;
        if (bytes[at] == 'R' && bytes[at + 1] == 'A')
        {
            if (fieldLength < 6 || Little16(bytes, data) != 1)
            {
                error = "a bad dictzip chunk table";
                return false;
            }
            m_chunkLength = Little16(bytes, data + 2);
            chunkCount = Little16(bytes, data + 4);
            // `Read` divides by the chunk length, so 0 is refused. The table needs 6 bytes before
            // its two-byte sizes, so 3 chunks take at least 12.
            if (m_chunkLength == 0 || fieldLength < 6 + 2 * chunkCount)
            {
                error = "a bad dictzip chunk table";
                return false;
            }
            table = data + 6;
            found = true;
            break;
        }
        at = data + fieldLength;
    }
    if (!found)
    {
        error = "gzip without dictzip's chunk table (compress it with dictzip)";
        return false;
    }
    at = extraEnd;
    if ((flags & kName) && !SkipTerminated(bytes, at))
    {
        error = "a bad gzip header (its name is not terminated)";
        return false;
    }
    if ((flags & kComment) && !SkipTerminated(bytes, at))
    {
        error = "a bad gzip header (its comment is not terminated)";
        return false;
    }
    // The header's checksum is skipped, not compared. Running past the file here is caught by the
    // check on `start` below.
    if (flags & kHeaderCrc)
        at += 2;

    m_chunkStarts.reserve(chunkCount + 1);
    // The table gives compressed sizes, and their running sum gives the positions: data at 100
    // with sizes 40 and 60 gives 100, 140 and 200.
    std::uint64_t start = at;
    for (std::size_t i = 0; i < chunkCount; ++i)
    {
        m_chunkStarts.push_back(start);
        start += Little16(bytes, table + 2 * i);
    }
    m_chunkStarts.push_back(start);
    // The gzip trailer (CRC and length, 8 bytes) follows the last chunk.
    if (start + 8 > bytes.size())
    {
        error = "cut short (its chunks run past the end of the file)";
        return false;
    }
    const std::uint64_t storedLength = Little16(bytes, bytes.size() - 4) |
                                       std::uint64_t(Little16(bytes, bytes.size() - 2)) << 16;
    if (chunkCount == 0)
    {
        m_size = 0;
        if (storedLength == 0)
            return true;
        error = "its length does not match its chunks";
        return false;
    }
    // The trailer holds the length modulo 2^32; the chunks say which length that is.
    const std::uint64_t least = std::uint64_t(chunkCount - 1) * m_chunkLength + 1;
    // Every chunk but the last is full, and the last holds at least one byte. Three chunks of
    // 50000 allow 100001 to 150000: a stored 120000 is accepted, while 90000 is below the least,
    // gets 2^32 added and is refused as too long.
    const std::uint64_t most = std::uint64_t(chunkCount) * m_chunkLength;
    const std::uint64_t wrap = std::uint64_t(1) << 32;
    std::uint64_t length = (least & ~(wrap - 1)) | storedLength;
    if (length < least)
        length += wrap;
    if (length > most)
    {
        error = "its length does not match its chunks";
        return false;
    }
    m_size = length;
    return true;
}

const std::string* CDictzipReader::Chunk(std::size_t index, std::string& error)
{
    ++m_uses;
    CachedChunk* slot = &m_cache.front();
    for (CachedChunk& cached : m_cache)
    {
        if (cached.index == index)
        {
            cached.lastUse = m_uses;
            return &cached.text;
        }
        if (cached.lastUse < slot->lastUse)
            slot = &cached;
    }
    // `m_chunkStarts` has one entry more than there are chunks. The last chunk holds the rest:
    // with 120000 bytes in chunks of 50000, chunk 2 has 20000.
    const bool last = index + 1 == m_chunkStarts.size() - 1;
    const std::uint64_t expected = last ? m_size - std::uint64_t(index) * m_chunkLength
                                        : m_chunkLength;
    const std::string_view bytes = m_file.Bytes();
    const std::uint64_t begin = m_chunkStarts[index];
    const std::uint64_t end = m_chunkStarts[index + 1];

    // The slot's old text is about to be overwritten, so it must match no chunk until the new one
    // has inflated completely.
    slot->index = SIZE_MAX;
    slot->text.resize(expected);
    inflateReset(m_stream);
    m_stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + begin));
    m_stream->avail_in = static_cast<uInt>(end - begin);
    m_stream->next_out = reinterpret_cast<Bytef*>(slot->text.data());
    m_stream->avail_out = static_cast<uInt>(expected);
    const int result = inflate(m_stream, Z_SYNC_FLUSH);
    // The return code alone does not prove success: the chunk counts as good only when it has
    // filled its expected length.
    if ((result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) ||
        m_stream->avail_out != 0)
    {
        error = "chunk " + std::to_string(index) + " does not inflate";
        return nullptr;
    }
    slot->index = index;
    slot->lastUse = m_uses;
    return &slot->text;
}

bool CDictzipReader::Read(std::uint64_t offset, std::uint64_t length, std::string& text,
                          std::string& error)
{
    if (offset > m_size || length > m_size - offset)
    {
        error = "an entry lies past the end of the text";
        return false;
    }
    while (length > 0)
    {
        const std::size_t index = offset / m_chunkLength;
        // The pointer leads into the cache and a later call may reuse its slot, so the bytes are
        // copied before the next chunk is asked for.
        const std::string* chunk = Chunk(index, error);
        if (!chunk)
            return false;
        // With chunks of 50000, 30 bytes from 99990 take 10 from chunk 1 at 49990, then 20 from
        // chunk 2 at 0.
        const std::uint64_t within = offset - std::uint64_t(index) * m_chunkLength;
        const std::uint64_t take = std::min<std::uint64_t>(length, chunk->size() - within);
        text.append(*chunk, within, take);
        offset += take;
        length -= take;
    }
    return true;
}
