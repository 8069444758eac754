#pragma once

#include "CCodePage.h"
#include "TextReadResult.h"

#include <cstddef>
#include <string>

// Reading LRC lyric files, which come as UTF-8 (with or without byte-order mark), as
// UTF-16LE with a byte-order mark, or in a legacy code page.

/// Reads the lyric file at `path` and returns its text as UTF-8. Fails only when the file
/// cannot be read. Text in no Unicode form is converted from the code page `codePage`.
TextReadResult ReadLyricText(const std::string& path,
                             const std::string& codePage = CCodePage::kDefaultName);

/// Decodes lyric file contents held in memory (what ReadLyricText does after reading).
std::string DecodeLyricText(const std::string& bytes,
                            const std::string& codePage = CCodePage::kDefaultName);

/// Whether `bytes` pass the lyric reader's UTF-8 test. The test is deliberately loose in
/// some ways and strict in one: two- and three-byte sequences only need continuation
/// bytes (overlong forms and encoded surrogates pass), a sequence cut short by the end of
/// the buffer passes, and four-byte sequences (leads F0 to FF) fail. An empty buffer and
/// plain ASCII pass.
bool IsUtf8Text(const char* bytes, std::size_t length);
