#include "CSecondStarts.h"

#include "CLessonLibrary.h"
#include "COpenLesson.h"
#include "CWebBridge.h"
#include "CommandLine.h"
#include "PresentWindow.h"

#include <wx/log.h>
#include <wx/toplevel.h>

CSecondStarts::CSecondStarts(wxTopLevelWindow& window, CLessonLibrary& library, COpenLesson& lesson,
                             CWebBridge& bridge)
    : m_window(window), m_library(library), m_lesson(lesson), m_bridge(bridge)
{
    Register();
}

CSecondStarts::~CSecondStarts()
{
    Unregister();
}

bool CSecondStarts::Take(const std::string& path, const std::string& activationToken)
{
    if (m_refusing)
        return false;
    PresentWindow(m_window, activationToken);
    if (path.empty())
        return true;
    // Read as a start reads its command line, with no option possible.
    const CommandLine line = CommandLine::Parse({"--", path}, "/");
    if (line.action != CommandLine::Action::Run || line.folder.empty())
    {
        wxLogWarning("A second start asked for %s, which is no longer a lesson folder or file.",
                     wxString::FromUTF8(path));
        return true;
    }
    m_library.OpenAtStart(line.folder, line.lesson);
    // Until the library is filled at start, the start itself opens it.
    if (m_library.IsFilled())
    {
        m_waiting = true;
        // Never from inside the socket's answer: from the event loop, a moment later.
        m_window.CallAfter([this] { Resume(); });
    }
    return true;
}

bool CSecondStarts::CanOpen() const
{
    return m_library.IsFilled() && m_bridge.IsPageLoaded() && m_openDialogs == 0 &&
           !m_lesson.IsOpening();
}

void CSecondStarts::Resume()
{
    if (m_refusing || !m_waiting || !CanOpen())
        return;
    m_bridge.Post(
        [this]
        {
            // Things may have changed while the page answered a call.
            if (m_refusing || !m_waiting || !CanOpen())
                return;
            m_waiting = false;
            m_library.ImportStartFolder();
        });
}

int CSecondStarts::Enter(wxDialog*)
{
    ++m_openDialogs;
    return wxID_NONE;
}

void CSecondStarts::Exit(wxDialog*)
{
    // The dialog's caller goes on first (a lesson that was opening finishes).
    if (--m_openDialogs == 0 && m_waiting)
        m_window.CallAfter([this] { Resume(); });
}
