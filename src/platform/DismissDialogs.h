#pragma once

/// Answers every open modal dialog and message box with its cancel (or "no") answer, so
/// that the program can close when the session ends or a signal asks it to, while a box
/// waits for a click that will not come.
void DismissDialogs();
