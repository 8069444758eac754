#pragma once

#include "CCodePage.h"
#include "FileWriteResult.h"
#include "TextReadResult.h"

#include <cstddef>
#include <string>

// The stored text record: the container of the lesson data files (".run") and of
// "Config.dt". A record holds one string:
//
//   FF FE FF            the Unicode tag (FF, then the 16-bit value FFFE)
//   length              n, the number of UTF-16 code units: one byte when n <= 254;
//                       FF and a 16-bit n when n <= 65533; FF FF FF and a 32-bit n above
//   text                n UTF-16LE code units, no terminator, no byte-order mark
//
// All integers are little-endian. An older untagged form starts with the length field
// directly and holds n bytes of text in the legacy code page; it is read, never written.

/// Reads the record in the file at `path`. Untagged text is converted from the code page
/// named `legacyCodePage`. Fails when the file cannot be read or the record is cut short.
/// Bytes after the text are ignored.
TextReadResult ReadTextRecordFile(const std::string& path,
                                  const std::string& legacyCodePage = CCodePage::kDefaultName);

/// Writes `text` (UTF-8) as a tagged record to `path`, replacing any old file in one step:
/// when writing fails, the old file stays as it was.
FileWriteResult WriteTextRecordFile(const std::string& path, const std::string& text);

/// Decodes a record held in memory (what ReadTextRecordFile does after reading the file).
TextReadResult DecodeTextRecord(const char* bytes, std::size_t size,
                                const std::string& legacyCodePage = CCodePage::kDefaultName);

/// The bytes of the record for `text` (UTF-8; malformed parts become U+FFFD). Returns false
/// only for a text of more than 2^32 - 1 code units, which the length field cannot hold.
bool EncodeTextRecord(const std::string& text, std::string& record);
