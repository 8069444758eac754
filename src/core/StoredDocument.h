#pragma once

#include "CCodePage.h"

#include <string>

/// What reading one of the program's stored documents ("Config.dt", a lesson's ".run")
/// gave: its text, or why it cannot be used.
struct StoredDocument
{
    enum class State
    {
        Missing,    ///< no file at the path: start afresh
        Unreadable, ///< the file is there but could not be read as a record
        Empty,      ///< a record holding no text
        Read,       ///< `text` holds the document
    };
    State state = State::Missing;
    std::string text;
    /// Why the file cannot be used (Unreadable, Empty), in words fit for a message box.
    std::string problem;

    bool HasText() const { return state == State::Read; }
};

/// Reads the stored record at `path` (see TextRecordFile.h). Untagged text is converted
/// from `legacyCodePage`. Whether the text is a document the program can use is for the
/// page that parses it to say.
StoredDocument ReadStoredDocument(const std::string& path,
                                  const std::string& legacyCodePage = CCodePage::kDefaultName);
