/*
 * Routes every box of Show() to the installed presenter or, when there is none, to the real wx
 * dialog in ShowBox(). UseLogFromEnvironment() installs a presenter that logs boxes to a file, and
 * a runner that does the same for modal dialogs. The presenter is shared by the whole process and
 * holds until the next SetPresenter().
 */
#include "CMessageBox.h"

#include "ModalDialog.h"

#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace
{
// Made at first use, so it exists even when called while other static objects are still being set
// up.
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
    return ShowBox(text, caption, style, parent);
}

int CMessageBox::ShowBox(const wxString& text, const wxString& caption, long style,
                         wxWindow* parent)
{
    // As wxMessageBox: a box without an icon of its own asks or tells.
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    wxMessageDialog dialog(parent, text, caption, style);
    // wx names its buttons in English unless its own translations are installed; the
    // program speaks Chinese throughout.
    dialog.SetYesNoCancelLabels(wxString::FromUTF8("是"), wxString::FromUTF8("否"),
                                wxString::FromUTF8("取消"));
    dialog.SetOKCancelLabels(wxString::FromUTF8("确定"), wxString::FromUTF8("取消"));
    // ShowModal() returns window ids, while callers compare with wxYES, wxNO, wxCANCEL and wxOK,
    // as from wxMessageBox.
    switch (dialog.ShowModal())
    {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_CANCEL:
        return wxCANCEL;
    default:
        return wxOK;
    }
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
        // Opened to append and closed again for each entry, so earlier entries stay. When the file
        // cannot be opened the entry is dropped and the box is still answered.
        wxFFile log(path, "a");
        if (log.IsOpened())
            log.Write(caption + "\t" + text + "\n", wxConvUTF8);
    };
    SetPresenter(
        [write, show](const wxString& text, const wxString& caption, long style)
        {
            write(caption, text);
            if (show)
                return ShowBox(text, caption, style, nullptr);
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
