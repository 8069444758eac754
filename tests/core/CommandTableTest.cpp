/*
 * Registers commands by number and checks how they run, when they are enabled or checked, and how
 * a menu id leads back to its command. The table passes chosen work to the function given to its
 * constructor, so the test decides when it runs: one test holds it until drained, the other runs
 * it at once.
 */
#include "CCommandTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
/// A queue that holds work until it is drained, as the page bridge does during a call.
struct HeldQueue
{
    std::vector<std::function<void()>> work;
    // Runs the work in the order it came, then clears it so that a second Drain repeats nothing.
    // Work must not queue more during the loop, as push_back may invalidate its iterators.
    void Drain()
    {
        for (auto& w : work)
            w();
        work.clear();
    }
};
} // namespace

TEST(CommandTable, CommandsRunThroughTheQueueOnceAndOnlyWhileEnabled)
{
    HeldQueue queue;
    CCommandTable table([&](std::function<void()> w) { queue.work.push_back(std::move(w)); });
    int imports = 0;
    bool removable = true;
    int removals = 0;
    table.Add(32783, [&] { ++imports; });
    // The third argument is asked for the current state each time, so changing removable later
    // takes effect.
    table.Add(57632, [&] { ++removals; }, [&] { return removable; });
    table.AddUnbuilt(32799);
    table.AddIgnored(137);

    EXPECT_TRUE(table.Execute(32783));
    EXPECT_EQ(imports, 0); // waits its turn
    queue.Drain();
    EXPECT_EQ(imports, 1);

    // Enabled when chosen, disabled by the time the queue runs it: nothing happens.
    table.Execute(57632);
    removable = false;
    queue.Drain();
    EXPECT_EQ(removals, 0);
    EXPECT_FALSE(table.IsEnabled(57632));

    EXPECT_FALSE(table.IsEnabled(32799));
    // True means that the number is known, not that anything ran: 32799 is disabled and still
    // gives true, while 4242 was never added and gives false.
    EXPECT_TRUE(table.Execute(32799));
    queue.Drain();
    EXPECT_TRUE(table.IsEnabled(137));
    EXPECT_FALSE(table.Execute(4242));
    EXPECT_FALSE(table.IsEnabled(4242));
}

TEST(CommandTable, MenuItemsCarryFoldedIdsThatLeadBackToTheirCommands)
{
    CCommandTable table([](std::function<void()> w) { w(); });
    bool checked = false;
    for (int id : {135, 210, 32790, 57632, 32827})
        table.Add(id, [] {}, {}, [&] { return checked; });
    for (int id : {135, 210, 32790, 57632, 32827})
    {
        EXPECT_LT(CCommandTable::MenuId(id), 32768);
        EXPECT_EQ(table.CommandOf(CCommandTable::MenuId(id)), id);
        EXPECT_EQ(table.CommandOf(id), id);
    }
    EXPECT_EQ(table.CommandOf(999), 0);
    EXPECT_FALSE(table.IsChecked(210));
    checked = true;
    EXPECT_TRUE(table.IsChecked(210));
}
