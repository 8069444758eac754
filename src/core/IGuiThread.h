#pragma once

#include <functional>

/// The way from any thread to the GUI thread.
class IGuiThread
{
public:
    virtual ~IGuiThread() = default;

    /// Callable from any thread: `work` runs later on the GUI thread, in the order given,
    /// or never once the program is ending.
    virtual void Run(std::function<void()> work) = 0;
};
