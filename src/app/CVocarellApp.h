#pragma once

#include "CMainFrame.h"
#include "CSingleInstance.h"
#include "CommandLine.h"

#include <wx/app.h>
#include <wx/weakref.h>

/// The application object: starts the program and routes the application's commands.
class CVocarellApp : public wxApp
{
public:

    bool OnInit() override;
    wxAppTraits* CreateTraits() override;
    int OnExit() override;

    CMainFrame* MainFrame() const { return m_frame.get(); }

    /// Binds the application's own commands (About on both of its ids) on `target`.
    static void BindCommands(wxEvtHandler& target);

    /// What the command line asked for; read before wx starts.
    static void SetCommandLine(const CommandLine& line) { CommandLineStore() = line; }
    /// The claim on the configuration made before wx starts; later starts are answered
    /// through it once the window is there. None when it could not be made.
    static void SetSingleInstance(CSingleInstance* instance) { SingleInstanceStore() = instance; }

private:
    static int OnTerminateSignal(void* self);
    static CommandLine& CommandLineStore();
    static CSingleInstance*& SingleInstanceStore();

    wxWeakRef<CMainFrame> m_frame;
};
