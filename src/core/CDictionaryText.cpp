/*
 * Serves article text by offset from either a plain mapped file or a dictzip reader; `Open`
 * chooses by the file's first bytes, and a set `m_dictzip` then directs `Size` and `Read`.
 */
#include "CDictionaryText.h"

bool CDictionaryText::Open(const std::string& path, std::string& error)
{
    CMappedFile file;
    if (!file.Open(path, error))
        return false;
    const std::string_view bytes = file.Bytes();
    const bool gzip = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
                      static_cast<unsigned char>(bytes[1]) == 0x8b;
    const bool namedDz = path.size() > 3 && path.compare(path.size() - 3, 3, ".dz") == 0;
    // Only a ".dz" name makes missing gzip bytes an error; gzip content under another name is
    // still read as dictzip.
    if (!gzip && namedDz)
    {
        error = "a bad dictzip header (not gzip)";
        return false;
    }
    if (!gzip)
    {
        m_plain = std::move(file);
        return true;
    }
    m_dictzip = std::make_unique<CDictzipReader>();
    if (!m_dictzip->Open(std::move(file), error))
    {
        m_dictzip.reset();
        return false;
    }
    return true;
}

std::uint64_t CDictionaryText::Size() const
{
    return m_dictzip ? m_dictzip->Size() : m_plain.Size();
}

bool CDictionaryText::Read(std::uint64_t offset, std::uint64_t length, std::string& text,
                           std::string& error)
{
    // Needed because `CDictzipReader::Read` appends.
    text.clear();
    if (m_dictzip)
        return m_dictzip->Read(offset, length, text, error);
    if (offset > m_plain.Size() || length > m_plain.Size() - offset)
    {
        error = "an entry lies past the end of the text";
        return false;
    }
    text.assign(m_plain.Bytes().substr(offset, length));
    return true;
}
