#pragma once

#include <string>

class wxWindow;

/// Writes a document the page has given as a record file at `path`. An empty document
/// (the page could not answer) leaves the file as it was; a failed write is reported over
/// `parent`. Returns whether the file now holds the document.
bool WriteStoredDocument(const std::string& path, const std::string& document, wxWindow* parent);
