#pragma once

/// Answers every open modal dialog and message box with its cancel (or "no") answer, and
/// takes down an open popup menu as a click outside it would, so that the program can
/// close when the session ends or a signal asks it to, while a box or a menu waits for a
/// click that will not come.
void DismissDialogs();
