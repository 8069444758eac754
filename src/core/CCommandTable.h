#pragma once

#include <functional>
#include <map>

/// The program's commands: each id with what it does, when it is enabled and when it is
/// checked. Menus, toolbars and keys all run commands through the table, and every
/// command enters the page bridge's queue, so a command chosen while the page is
/// answering a call runs once that call is done.
///
/// A command that is not built yet is in the table as well, disabled, so that its button
/// or menu item shows that it does nothing.
class CCommandTable
{
public:
    using Post = std::function<void(std::function<void()>)>;

    /// `post` runs work through the page bridge's queue.
    explicit CCommandTable(Post post) : m_post(std::move(post)) {}

    /// Adds a command; an empty `enabled` means always enabled, an empty `checked` never
    /// checked.
    void Add(int id, std::function<void()> run, std::function<bool()> enabled = {},
             std::function<bool()> checked = {});
    /// Adds a command that is accepted and does nothing, as the pane menus' placeholders.
    void AddIgnored(int id);
    /// Adds a command that is not built yet: always disabled.
    void AddUnbuilt(int id);

    bool Has(int id) const { return m_commands.count(id) != 0; }
    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;

    /// Runs the command through the queue when it is enabled. Returns whether the table
    /// knows the id.
    bool Execute(int id);

    /// The id of a command's menu item. Menu items take ids below 32768, so larger
    /// command numbers are folded into that range.
    static int MenuId(int command) { return command & 0x7FFF; }
    /// The command of a menu item or toolbar button id; 0 when the table has none.
    int CommandOf(int itemId) const;

private:
    struct Command
    {
        std::function<void()> run;
        std::function<bool()> enabled;
        std::function<bool()> checked;
    };

    Post m_post;
    std::map<int, Command> m_commands;
};
