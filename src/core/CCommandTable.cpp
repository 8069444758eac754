#include "CCommandTable.h"

#include <stdexcept>
#include <string>

void CCommandTable::Add(int id, std::function<void()> run, std::function<bool()> enabled,
                        std::function<bool()> checked)
{
    // Two commands given one id would leave one of them unreachable, the other run in its
    // place: a mistake in the program, caught at its start.
    if (!m_commands.emplace(id, Command{std::move(run), std::move(enabled), std::move(checked)})
             .second)
        throw std::logic_error("command id " + std::to_string(id) + " is given twice");
}

void CCommandTable::AddIgnored(int id)
{
    Add(id, [] {});
}

void CCommandTable::AddUnbuilt(int id)
{
    Add(id, {}, [] { return false; });
}

bool CCommandTable::IsEnabled(int id) const
{
    const auto command = m_commands.find(id);
    return command != m_commands.end() && command->second.run &&
           (!command->second.enabled || command->second.enabled());
}

bool CCommandTable::IsChecked(int id) const
{
    const auto command = m_commands.find(id);
    return command != m_commands.end() && command->second.checked && command->second.checked();
}

bool CCommandTable::Execute(int id)
{
    const auto command = m_commands.find(id);
    if (command == m_commands.end())
        return false;
    // Asked again when the work runs: the state may change while it waits in the queue.
    m_post(
        [this, id]
        {
            if (IsEnabled(id))
                m_commands.at(id).run();
        });
    return true;
}

int CCommandTable::CommandOf(int itemId) const
{
    if (m_commands.count(itemId))
        return itemId;
    for (const auto& entry : m_commands)
    {
        if (MenuId(entry.first) == itemId)
            return entry.first;
    }
    return 0;
}
