#pragma once

/// Marks a step of the program's start: when VOCARELL_START_TRACE names a file, the
/// step's name and the monotonic clock in milliseconds are added to it as one line, the
/// first time each step is reached. The start-up benchmark reads it; without the
/// variable nothing is written.
void MarkStartStep(const char* step);
