#include "CMessageBox.h"

#include "ModalDialog.h"

#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace
{
CMessageBox::Presenter& CurrentPresenter()
{
    static CMessageBox::Presenter presenter;
    return presenter;
}
} // namespace

int CMessageBox::Show(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    if (CurrentPresenter())
        return CurrentPresenter()(text, caption, style);
    return wxMessageBox(text, caption, style, parent);
}

void CMessageBox::Notice(const wxString& text, wxWindow* parent)
{
    Show(text, "提示", wxOK | wxICON_INFORMATION, parent);
}

void CMessageBox::SetPresenter(Presenter presenter)
{
    CurrentPresenter() = std::move(presenter);
}

void CMessageBox::UseLogFromEnvironment()
{
    wxString path;
    if (!wxGetEnv("VOCARELL_MESSAGE_LOG", &path) || path.empty())
        return;
    wxString boxes;
    const bool show = wxGetEnv("VOCARELL_MESSAGE_BOXES", &boxes) && boxes == "show";
    const auto write = [path](const wxString& caption, const wxString& text)
    {
        wxFFile log(path, "a");
        if (log.IsOpened())
            log.Write(caption + "\t" + text + "\n", wxConvUTF8);
    };
    SetPresenter(
        [write, show](const wxString& text, const wxString& caption, long style)
        {
            write(caption, text);
            if (show)
                return wxMessageBox(text, caption, style);
            return (style & wxYES_NO) ? wxYES : wxOK;
        });
    // The program's own modal dialogs are logged the same way, and cancelled.
    SetModalRunner(
        [write, show](wxDialog& dialog, const wxString& summary)
        {
            write(dialog.GetTitle(), summary);
            return show ? dialog.ShowModal() : static_cast<int>(wxID_CANCEL);
        });
}
