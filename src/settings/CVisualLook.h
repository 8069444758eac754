#pragma once

#include <wx/colour.h>

/// A look of the main window: the colours of the docking panes, the toolbar and the status
/// bar, and whether panes dock with the smart hints. Looks are numbered 205 to 219, as the
/// stored value "ApplicationLook" names them; 210 is the default.
struct CVisualLook
{
    /// The look first used when the store names none.
    static constexpr int kDefaultId = 210;
    /// The Office 2007 colour style a new window starts with (blue).
    static constexpr int kOffice2007Blue = 215;

    wxColour background;
    wxColour sash;
    wxColour border;
    wxColour activeCaption;
    wxColour activeCaptionGradient;
    wxColour inactiveCaption;
    wxColour inactiveCaptionGradient;
    wxColour activeCaptionText;
    wxColour inactiveCaptionText;
    wxColour toolBar;
    wxColour statusBar;
    wxColour statusText;
    /// Whether this look switches docking to smart hints; the three classic looks (205 to
    /// 207) leave the docking hints as they are.
    bool smartDocking = true;

    /// The look for `id`. The four Office 2007 looks (215 to 218) also become the current
    /// Office 2007 colour style in `office2007Style`; an identifier outside the table shows
    /// the Office 2007 look in that current style.
    static CVisualLook ForId(int id, int& office2007Style);
};
