#pragma once

#include <string>

/// What reading a text file gave: the text as UTF-8, or why there is none.
struct TextReadResult
{
    bool ok = false;
    std::string text;
    /// Why the file could not be read, in words fit for a message box (the system's
    /// own words where the system gave the reason).
    std::string error;

    static TextReadResult Success(std::string text) { return {true, std::move(text), {}}; }
    static TextReadResult Failure(std::string error) { return {false, {}, std::move(error)}; }
};
