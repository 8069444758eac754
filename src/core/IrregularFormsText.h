#pragma once

#include <string_view>

/// The text of res/english-irregular-forms.txt, compiled into the program.
std::string_view IrregularFormsText();
