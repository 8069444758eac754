#pragma once

#include "CCodePage.h"
#include "TextReadResult.h"

#include <cstddef>
#include <string>

// Reading LRC lyric files, which come as UTF-8 (with or without byte-order mark), as
// UTF-16LE with a byte-order mark, or in a legacy code page.
//
// Which of the three a file is:
// 1. A file that starts with FF FE is UTF-16LE. Its lines may end in CR LF, CR or LF; the
//    text read from it has every line that is not empty followed by one CR.
// 2. A file that passes the UTF-8 test (IsUtf8Text) is UTF-8. Broken places in it become
//    U+FFFD; a byte-order mark stays as U+FEFF. Line ends are kept as they are.
// 3. Anything else is in the legacy code page (GB18030 unless configured otherwise).
// UTF-8 and legacy text ends before the file's first zero byte. In all three, each CR CR LF
// becomes CR LF.

/// Reads the lyric file at `path` and returns its text as UTF-8. Fails only when the file
/// cannot be read. Text in no Unicode form is converted from the code page `codePage`.
TextReadResult ReadLyricText(const std::string& path,
                             const std::string& codePage = CCodePage::kDefaultName);

/// Decodes lyric file contents held in memory (what ReadLyricText does after reading).
std::string DecodeLyricText(const std::string& bytes,
                            const std::string& codePage = CCodePage::kDefaultName);

/// Whether `bytes` are to be read as UTF-8. The bytes are cut into sequences: a lead byte
/// C0 to DF, E0 to EF or F0 to F4 with one, two or three continuation bytes (80 to BF) after
/// it is a well-formed sequence; overlong forms, encoded surrogates and code points above
/// U+10FFFF count as well-formed here (they arrive as U+FFFD). A broken place is a
/// continuation byte without its lead, a byte F5 to FF, or a lead without all its
/// continuation bytes. A sequence cut short by the end of the buffer is neither.
///
/// The bytes are UTF-8 when they have no broken place (so an empty buffer and plain ASCII
/// are UTF-8), or when they have at least eight well-formed multi-byte sequences for every
/// broken place: a UTF-8 file with a few damaged characters still reads as UTF-8, while text
/// in a legacy code page such as GBK, GB18030, Big5 or Shift-JIS, whose bytes form a UTF-8
/// sequence only now and then, has far more broken places than that allows.
bool IsUtf8Text(const char* bytes, std::size_t length);
