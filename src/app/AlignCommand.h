#pragma once

struct CommandLine;

/// `vocarell --align RECORDING TEXTFILE [--voice VOICE]`: times the text against the
/// recording and prints the LRC script on standard output (0), or a clear error on standard
/// error (1). Opens no window.
int RunAlignCommand(const CommandLine& line);
