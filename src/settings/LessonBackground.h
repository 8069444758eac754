#pragma once

#include <wx/colour.h>

/// The background of the notes editors and the library tree for the learner's background
/// setting: 1 grey, anything else white.
inline wxColour LessonBackground(int bgColor)
{
    return bgColor == 1 ? wxColour(210, 210, 210) : wxColour(255, 255, 255);
}
