#include "CVocarellApp.h"
#include "CommandLine.h"
#include "ProgramEnvironment.h"
#include "StartTrace.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(CVocarellApp);

int main(int argc, char** argv)
{
    MarkStartStep("main");
    PrepareWebEngineEnvironment();
    PrepareProgramIdentity();
    // What needs no window is answered before the desktop is asked for one.
    std::error_code error;
    const CommandLine line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc),
                                                std::filesystem::current_path(error).string());
    switch (line.action)
    {
    case CommandLine::Action::Help:
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("Vocarell %s\n", VOCARELL_VERSION);
        return 0;
    case CommandLine::Action::Refused:
        std::fprintf(stderr, "%s\n\n%s", line.problem.c_str(), CommandLine::Usage().c_str());
        return 2;
    case CommandLine::Action::Run:
    case CommandLine::Action::Missing:
        break;
    }
    CVocarellApp::SetCommandLine(line);
    // wx is given the program name only, the arguments have been read; and the toolkit
    // the window class, which it takes only as an option of its own.
    std::string classOption = std::string("--class=") + kProgramId;
    char* wxArgv[] = {argv[0], classOption.data(), nullptr};
    int wxArgc = 2;
    return wxEntry(wxArgc, wxArgv);
}
