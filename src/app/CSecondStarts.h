#pragma once

#include <wx/modalhook.h>

#include <string>

class CLessonLibrary;
class COpenLesson;
class CWebBridge;
class wxTopLevelWindow;

/// What a later start of the program, handed over to this one, asks of it: the window
/// comes to the front, and the folder or lesson named on that start's command line opens
/// as if it had been named on this program's own.
///
/// Opening waits for as long as it cannot be done safely: until the page has filled the
/// library at start (the folder then opens in place of the remembered lesson), while a
/// dialog or message box is open or a lesson is on its way, and while the page answers a
/// call (it enters through the bridge's queue).
class CSecondStarts : public wxModalDialogHook
{
public:
    CSecondStarts(wxTopLevelWindow& window, CLessonLibrary& library, COpenLesson& lesson,
                  CWebBridge& bridge);
    ~CSecondStarts() override;

    CSecondStarts(const CSecondStarts&) = delete;
    CSecondStarts& operator=(const CSecondStarts&) = delete;

    /// Takes a start's request: `path` is absolute, "" for a plain start. Returns false
    /// once the window is closing: that start then waits for this program to end.
    bool Take(const std::string& path, const std::string& activationToken);

    /// The window closes: later starts are turned away.
    void Refuse() { m_refusing = true; }

    /// Opens what waits, when it can be opened now; the page's return after its web
    /// process ended is such a moment.
    void Resume();

private:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;
    bool CanOpen() const;

    wxTopLevelWindow& m_window;
    CLessonLibrary& m_library;
    COpenLesson& m_lesson;
    CWebBridge& m_bridge;
    /// Folders handed to the library wait to be opened.
    bool m_waiting = false;
    bool m_refusing = false;
    int m_openDialogs = 0;
};
