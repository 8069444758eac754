#pragma once

#include <string>
#include <vector>

// How numbers, flags and joined values travel as text between the page, the host and
// the settings file.

/// The leading integer of `text`: optional blanks and sign, then digits up to the first
/// other character; 0 when there are none. Values beyond the int range saturate.
int LeadingInt(const std::string& text);

/// The leading decimal number of `text` (blanks, sign, digits, a full stop, digits,
/// an exponent); 0 when there is none.
double LeadingDouble(const std::string& text);

/// A stored flag: false only for exactly "false", true for every other text.
bool FlagFromText(const std::string& text);

/// "true" or "false".
std::string FlagText(bool value);

/// Escapes a value that travels inside a string joined with "?" or "^", so that a "?" in a
/// lesson title or a "^" in a search text cannot shift the other values: "%" becomes
/// "%25", "?" becomes "%3F" and "^" becomes "%5E". The page undoes it with UnescapeField's
/// counterpart.
std::string EscapeField(const std::string& value);

/// Undoes EscapeField; any other "%" sequence stays as it is.
std::string UnescapeField(const std::string& value);

/// Splits `text` at every `separator` (an empty text gives one empty part).
std::vector<std::string> SplitText(const std::string& text, char separator);
