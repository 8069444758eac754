/*
 * Sorts the outcome of reading a stored record into one of four states, with the text or the
 * problem to match.
 */
#include "StoredDocument.h"

#include "TextRecordFile.h"

#include <filesystem>

StoredDocument ReadStoredDocument(const std::string& path, const std::string& legacyCodePage)
{
    StoredDocument document;
    std::error_code error;
    // This overload reports failure without throwing, so a path that cannot be checked also comes
    // back as Missing.
    if (!std::filesystem::exists(path, error))
        return document;
    const TextReadResult read = ReadTextRecordFile(path, legacyCodePage);
    if (!read.ok)
    {
        document.state = StoredDocument::State::Unreadable;
        document.problem = read.error;
    }
    else if (read.text.empty())
    {
        document.state = StoredDocument::State::Empty;
        document.problem = "文件是空的";
    }
    else
    {
        document.state = StoredDocument::State::Read;
        document.text = read.text;
    }
    return document;
}
