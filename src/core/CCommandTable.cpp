#include "CCommandTable.h"

void CCommandTable::Add(int id, std::function<void()> run, std::function<bool()> enabled,
                        std::function<bool()> checked)
{
    m_commands[id] = Command{std::move(run), std::move(enabled), std::move(checked)};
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
