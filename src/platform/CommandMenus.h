#pragma once

#include <wx/defs.h>
#include <wx/string.h>

class CCommandTable;
class wxEvtHandler;
class wxMenu;

// The wx side of the command table: menu items, toolbar buttons and their states.

/// Runs the table's commands for the menu and toolbar events that reach `target`, and
/// answers their update events with the table's enabled and checked states. Events of
/// ids the table does not know go on as usual.
void BindCommands(wxEvtHandler& target, CCommandTable& table);

/// Appends the menu item of `command`, enabled and checked as the table says.
void AppendCommand(wxMenu& menu, const CCommandTable& table, int command, const wxString& label,
                   wxItemKind kind = wxITEM_NORMAL);
