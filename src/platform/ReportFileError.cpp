/*
 * Builds one sentence from the path, the operation and the reason, and shows it in an error box
 * with just an OK button.
 */
#include "ReportFileError.h"

#include "CMessageBox.h"

#include <wx/msgdlg.h>

void ReportFileError(const std::string& path, const std::string& reason, FileOperation operation,
                     wxWindow* parent)
{
    const wxString file = wxString::FromUTF8(path);
    // With no reason given, a general text fills the place after the colon.
    const wxString why =
        reason.empty() ? wxString::FromUTF8("未知错误") : wxString::FromUTF8(reason);
    const wxString text =
        operation == FileOperation::Read
            ? wxString::Format(wxString::FromUTF8("无法读取文件“%s”：%s"), file, why)
            : wxString::Format(wxString::FromUTF8("无法保存文件“%s”：%s。原来的文件未被改动。"),
                               file, why);
    CMessageBox::Show(text, CMessageBox::AppTitle(), wxOK | wxICON_ERROR | wxCENTRE, parent);
}
