#pragma once

struct CommandLine;

/// Runs `vocarell --export-cards`: makes a card of every sentence of the lessons the
/// command line names, cuts their clips into a temporary folder and writes them as an Anki
/// package or as text. Needs no window and no display. Says what it did on the standard
/// output and what went wrong on the standard error; returns the exit status (0 written, 1
/// not).
int RunCardExport(const CommandLine& line);
