#pragma once

#include <string>

/// A dictionary's HTML entry made harmless to show: only elements and attributes on a list
/// of ones that change nothing but the text's look stay (bold, lists, tables, colours and
/// the like). Scripts, styles sheets, forms, frames, objects, images and links go, and so do
/// event attributes and inline styles that could load anything; the content of a script,
/// style sheet or frame goes with it. Text outside tags is kept as it is, a stray "<"
/// written as "&lt;", so the result is well-formed enough for any HTML parser to read the
/// same way.
std::string SanitisedDictionaryHtml(const std::string& html);
