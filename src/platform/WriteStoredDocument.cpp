/*
 * Guards the record file against an empty document, then writes it and passes a failure's reason
 * on to the error box.
 */
#include "WriteStoredDocument.h"

#include "ReportFileError.h"
#include "TextRecordFile.h"

bool WriteStoredDocument(const std::string& path, const std::string& document, wxWindow* parent)
{
    if (document.empty())
        return false;
    const FileWriteResult written = WriteTextRecordFile(path, document);
    if (!written.ok)
        ReportFileError(path, written.error, FileOperation::Write, parent);
    return written.ok;
}
