/*
 * Sends dialogs through one replaceable runner shared by the whole process, with ShowModal() used
 * while it is empty.
 */
#include "ModalDialog.h"

#include <wx/dialog.h>

namespace
{
ModalRunner& CurrentRunner()
{
    static ModalRunner runner;
    return runner;
}
} // namespace

int RunModalDialog(wxDialog& dialog, const wxString& summary)
{
    if (CurrentRunner())
        return CurrentRunner()(dialog, summary);
    return dialog.ShowModal();
}

void SetModalRunner(ModalRunner runner)
{
    CurrentRunner() = std::move(runner);
}
