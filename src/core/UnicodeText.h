#pragma once

#include <cstddef>
#include <string>

// Conversions between the program's UTF-8 strings and the UTF-16 code units that the data
// files and some lyric files hold. Both directions always succeed: whatever cannot be
// decoded becomes the replacement character U+FFFD, so the result is always valid text.

/// Decodes UTF-8 `bytes` into UTF-16 code units. Each malformed part (a stray
/// continuation byte, an overlong form, an encoded surrogate, a code point above
/// U+10FFFF, a sequence cut short) becomes one U+FFFD.
std::u16string Utf8ToUtf16(const char* bytes, std::size_t length);
std::u16string Utf8ToUtf16(const std::string& text);

/// Encodes UTF-16 code units as UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* units, std::size_t count);
std::string Utf16ToUtf8(const std::u16string& units);

/// `bytes` as valid UTF-8: well-formed sequences are copied, each malformed part becomes
/// U+FFFD.
std::string ValidUtf8(const char* bytes, std::size_t length);

/// Appends the UTF-8 form of `codePoint` (which must be a Unicode scalar value).
void AppendUtf8(std::string& out, char32_t codePoint);
