/*
 * Turns a look's identifier into the full set of colours for the window. ForId searches a fixed
 * table, falls back on the Office 2007 style remembered by the caller when the identifier is not
 * there, and spreads the row's few colours over the more numerous fields of CVisualLook. The
 * caller's style number is both input and output, so it has to be kept from one call to the next.
 */
#include "CVisualLook.h"

namespace
{
// One row of the table, each colour as red, green and blue. Rows are filled by position and the
// colours share one type, so two swapped entries would still compile; keep the order of the
// fields.
struct LookColours
{
    int id;
    unsigned char background[3];
    unsigned char caption[3];
    unsigned char captionGradient[3];
    unsigned char inactive[3];
    unsigned char captionText[3];
    unsigned char toolBar[3];
    unsigned char statusText[3];
    // Counts only when this row was asked for by its own identifier, not when it serves as a
    // fallback.
    bool smartDocking;
};

// Colours chosen after the desktop styles the looks are named after.
const LookColours kLooks[] = {
    {205,
     {212, 208, 200},
     {10, 36, 106},
     {166, 202, 240},
     {128, 128, 128},
     {255, 255, 255},
     {212, 208, 200},
     {0, 0, 0},
     false}, // Windows 2000
    {206,
     {219, 216, 209},
     {182, 189, 210},
     {212, 213, 216},
     {190, 190, 190},
     {0, 0, 0},
     {239, 237, 222},
     {0, 0, 0},
     false}, // Office XP
    {207,
     {236, 233, 216},
     {0, 84, 227},
     {61, 149, 255},
     {122, 150, 223},
     {255, 255, 255},
     {236, 233, 216},
     {0, 0, 0},
     false}, // Windows XP
    {208,
     {195, 218, 249},
     {89, 135, 214},
     {3, 56, 148},
     {158, 190, 245},
     {255, 255, 255},
     {158, 190, 245},
     {0, 0, 0},
     true}, // Office 2003
    {209,
     {236, 233, 216},
     {59, 129, 227},
     {123, 164, 224},
     {204, 199, 186},
     {255, 255, 255},
     {245, 244, 240},
     {0, 0, 0},
     true}, // Visual Studio 2005
    {210,
     {228, 232, 241},
     {78, 110, 153},
     {102, 136, 183},
     {204, 212, 226},
     {255, 255, 255},
     {207, 214, 229},
     {0, 0, 0},
     true}, // Visual Studio 2008
    {215,
     {191, 219, 255},
     {141, 178, 227},
     {201, 221, 246},
     {216, 230, 247},
     {21, 66, 139},
     {213, 228, 242},
     {21, 66, 139},
     true}, // Office 2007 blue
    {216,
     {83, 83, 83},
     {72, 72, 72},
     {120, 120, 120},
     {100, 100, 100},
     {255, 255, 255},
     {103, 103, 103},
     {255, 255, 255},
     true}, // Office 2007 black
    {217,
     {208, 212, 221},
     {167, 174, 189},
     {230, 233, 238},
     {221, 224, 230},
     {76, 83, 92},
     {221, 224, 230},
     {76, 83, 92},
     true}, // Office 2007 silver
    {218,
     {196, 214, 215},
     {164, 193, 195},
     {219, 232, 233},
     {209, 225, 226},
     {40, 70, 72},
     {209, 225, 226},
     {40, 70, 72},
     true}, // Office 2007 aqua
    {219,
     {219, 228, 241},
     {218, 227, 241},
     {232, 238, 247},
     {240, 240, 240},
     {30, 57, 91},
     {240, 240, 240},
     {30, 57, 91},
     true}, // Windows 7
};

// Returns a pointer into the static table, which nobody frees, or null for an unknown identifier.
const LookColours* Find(int id)
{
    for (const LookColours& look : kLooks)
        if (look.id == id)
            return &look;
    return nullptr;
}

// Takes a reference to exactly three bytes, so an array of another length does not compile.
wxColour ColourOf(const unsigned char (&rgb)[3])
{
    return wxColour(rgb[0], rgb[1], rgb[2]);
}
} // namespace

// Asking for 217 gives the silver row and sets the style to 217. A later call with an identifier
// outside the table, say 0, then gives silver again, while 205 gives its own row and leaves the
// style at 217.
CVisualLook CVisualLook::ForId(int id, int& office2007Style)
{
    const LookColours* colours = Find(id);
    // Just these four are remembered; the other rows leave the caller's style alone.
    if (id >= 215 && id <= 218)
        office2007Style = id;
    if (!colours)
    {
        // The remembered style may itself be unknown, for instance 0 before one was chosen. The
        // last resort is not checked for null, so kOffice2007Blue must stay in the table.
        colours = Find(office2007Style);
        if (!colours)
            colours = Find(kOffice2007Blue);
    }

    CVisualLook look;
    look.background = ColourOf(colours->background);
    look.sash = look.background;
    look.border = ColourOf(colours->caption);
    look.activeCaption = ColourOf(colours->caption);
    look.activeCaptionGradient = ColourOf(colours->captionGradient);
    look.inactiveCaption = ColourOf(colours->inactive);
    // An inactive caption fades into the window's background, having no gradient colour of its own
    // in the table.
    look.inactiveCaptionGradient = ColourOf(colours->background);
    look.activeCaptionText = ColourOf(colours->captionText);
    // The caption text colour is meant for the active caption; in row 205 it is white, while the
    // inactive caption gets the black of the status text.
    look.inactiveCaptionText = ColourOf(colours->statusText);
    look.toolBar = ColourOf(colours->toolBar);
    look.statusBar = ColourOf(colours->toolBar);
    look.statusText = ColourOf(colours->statusText);
    // Identifiers outside the table take the Office 2007 look, which docks smartly.
    look.smartDocking = Find(id) ? colours->smartDocking : true;
    return look;
}
