#pragma once

#include <wx/aui/auibar.h>

/// The toolbar's drawing with the base colour of the window's look.
class CToolBarArt : public wxAuiDefaultToolBarArt
{
public:
    explicit CToolBarArt(const wxColour& base) { m_baseColour = base; }

    wxAuiToolBarArt* Clone() override { return new CToolBarArt(m_baseColour); }
    const wxColour& BaseColour() const { return m_baseColour; }
};
