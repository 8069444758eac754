#pragma once

#include "IGuiThread.h"

/// The GUI thread as wx reaches it: through the application's CallAfter, which queues an
/// event from any thread. Work that comes once the application has gone is dropped.
class CWxGuiThread final : public IGuiThread
{
public:
    void Run(std::function<void()> work) override;
};
