#include "LegacyCodePage.h"

#include "CCodePage.h"

#include <wx/config.h>

std::string LegacyCodePage()
{
    const wxString fallback = CCodePage::kDefaultName;
    // Passing false keeps wx from creating a config object when none is set.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return CCodePage::kDefaultName;
    const wxString name = config->Read("LegacyCodePage", fallback).Strip(wxString::both);
    // A value of only blanks strips to empty and counts as unset.
    return name.empty() ? std::string(CCodePage::kDefaultName) : name.utf8_string();
}
