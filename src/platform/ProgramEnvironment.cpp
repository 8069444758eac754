#include "ProgramEnvironment.h"

#include <glib.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string>

void PrepareProgramEnvironment()
{
    // wx would show errors, JavaScript ones included, as modal boxes that hang an
    // unattended run; the program logs them instead.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The program's texts are UTF-8; without a UTF-8 locale (a bare "C" one, as in many
    // services and CI runs) wx could not read them.
    if (std::string(nl_langinfo(CODESET)) != "UTF-8")
        std::setlocale(LC_CTYPE, "C.UTF-8");
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    PrepareProgramIdentity();

    const char* const vendor = "应用程序向导生成的本地应用程序";
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxTheApp->SetAppName(kProgramId);
    wxTheApp->SetAppDisplayName("Vocarell");
    wxTheApp->SetVendorName(wxString::FromUTF8(vendor));
    // The store lives in the XDG configuration folder ($XDG_CONFIG_HOME or ~/.config),
    // which wx 3.2 does not use by itself; the folder may not exist on a first run.
    wxString configHome;
    if (!wxGetEnv("XDG_CONFIG_HOME", &configHome) || configHome.empty())
        configHome = wxFileName::GetHomeDir() + "/.config";
    const wxString folder = configHome + "/Vocarell";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    delete wxConfigBase::Set(new wxFileConfig("Vocarell", wxString::FromUTF8(vendor),
                                              folder + "/Vocarell.conf", wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE));
}

void PrepareProgramIdentity()
{
    // The toolkit derives the window's class from this name when it starts (the program
    // passes the class itself as an option too); the web engine names its folders by it.
    g_set_prgname(kProgramId);
}

void PrepareWebEngineEnvironment()
{
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
}

namespace
{
class CProgramTraits : public wxGUIAppTraits
{
public:
    wxLog* CreateLogTarget() override { return new wxLogStderr; }
};
} // namespace

wxAppTraits* CreateProgramTraits()
{
    return new CProgramTraits;
}
