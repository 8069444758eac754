#pragma once

#include <string>

/// `text` as a script string literal in double quotes, to be placed in a script as data:
/// every character that could end the literal or the script (quotes, backslashes, line
/// breaks, "<" and ">", every character outside ASCII) is written as an escape, and bytes that are
/// not UTF-8 stand as U+FFFD.
std::string ScriptStringLiteral(const std::string& text);
