#pragma once

#include "CDictzipReader.h"
#include "CMappedFile.h"

#include <cstdint>
#include <memory>
#include <string>

/// The articles' file of a dictionary (".dict" or ".dict.dz"): plain text read straight
/// from its map, or dictzip read chunk by chunk.
class CDictionaryText
{
public:
    /// Opens the file at `path`, as dictzip when it starts as gzip does; false with `error`
    /// set when it cannot be read or is a damaged dictzip file.
    bool Open(const std::string& path, std::string& error);

    /// The length of the text.
    std::uint64_t Size() const;

    /// Sets `text` to `length` bytes from `offset`; false with `error` set when they are
    /// not there.
    bool Read(std::uint64_t offset, std::uint64_t length, std::string& text, std::string& error);

private:
    CMappedFile m_plain;
    std::unique_ptr<CDictzipReader> m_dictzip;
};
