/*
 * Work is queued even when Run is called on the GUI thread, never run inside the call.
 */
#include "CWxGuiThread.h"

#include <wx/app.h>

void CWxGuiThread::Run(std::function<void()> work)
{
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->CallAfter(std::move(work));
}
