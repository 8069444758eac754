#include "AlignCommand.h"
#include "AppDir.h"
#include "CSingleInstance.h"
#include "CVocarellApp.h"
#include "CardExportCommand.h"
#include "CommandLine.h"
#include "ProgramEnvironment.h"
#include "StartTrace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(CVocarellApp);

namespace
{
/// What the desktop gave this start to bring a window to the front with, if anything.
std::string ActivationToken()
{
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* token = std::getenv(name); token && *token)
            return token;
    return "";
}
} // namespace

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
    case CommandLine::Action::Align:
        return RunAlignCommand(line);
    case CommandLine::Action::ExportCards:
        return RunCardExport(line);
    case CommandLine::Action::Run:
    case CommandLine::Action::Missing:
        break;
    }
    // One program for each configuration: a start while it runs hands its folder or
    // lesson over and ends, before any window is made.
    std::unique_ptr<CSingleInstance> instance;
    if (line.action == CommandLine::Action::Run)
    {
        instance = std::make_unique<CSingleInstance>(
            std::filesystem::path(GetConfigPath()).parent_path().string());
        switch (instance->ClaimOrHandOver({line.path, ActivationToken()}))
        {
        case CSingleInstance::Claim::First:
            break;
        case CSingleInstance::Claim::HandedOver:
            return 0;
        case CSingleInstance::Claim::Failed:
            std::fprintf(stderr, "vocarell: %s\n", instance->Problem().c_str());
            return 1;
        case CSingleInstance::Claim::Unavailable:
            std::fprintf(stderr,
                         "vocarell: cannot tell whether Vocarell runs already (%s); starting "
                         "all the same\n",
                         instance->Problem().c_str());
            instance.reset();
            break;
        }
    }
    CVocarellApp::SetSingleInstance(instance.get());
    CVocarellApp::SetCommandLine(line);
    // wx is given the program name only, the arguments have been read; and the toolkit
    // the window class, which it takes only as an option of its own.
    std::string classOption = std::string("--class=") + kProgramId;
    char* wxArgv[] = {argv[0], classOption.data(), nullptr};
    int wxArgc = 2;
    return wxEntry(wxArgc, wxArgv);
}
