/*
 * Ties wx menu and toolbar events to the command table, where command 0 stands for an id it does
 * not know. AppendCommand sets an item's state once, as the item is built; the update handler from
 * BindCommands refreshes it afterwards.
 */
#include "CommandMenus.h"

#include "CCommandTable.h"

#include <wx/event.h>
#include <wx/menu.h>

void BindCommands(wxEvtHandler& target, CCommandTable& table)
{
    // Both handlers keep a reference to the table, so it must outlive them.
    target.Bind(wxEVT_MENU,
                [&table](wxCommandEvent& event)
                {
                    const int command = table.CommandOf(event.GetId());
                    // A command that Execute turns down is skipped too, so another handler may
                    // still take the event.
                    if (command == 0 || !table.Execute(command))
                        event.Skip();
                });
    target.Bind(wxEVT_UPDATE_UI,
                [&table](wxUpdateUIEvent& event)
                {
                    const int command = table.CommandOf(event.GetId());
                    if (command == 0)
                    {
                        event.Skip();
                        return;
                    }
                    event.Enable(table.IsEnabled(command));
                    if (event.IsCheckable())
                        event.Check(table.IsChecked(command));
                });
}

void AppendCommand(wxMenu& menu, const CCommandTable& table, int command, const wxString& label,
                   wxItemKind kind)
{
    const int id = CCommandTable::MenuId(command);
    menu.Append(id, label, wxString(), kind);
    menu.Enable(id, table.IsEnabled(command));
    // A radio item is touched only when its command is checked, since checking it clears the rest
    // of its group.
    if (kind == wxITEM_CHECK || (kind == wxITEM_RADIO && table.IsChecked(command)))
        menu.Check(id, table.IsChecked(command));
}
