#pragma once

#include <mpv/client.h>

/// libmpv, opened at run time rather than by the loader: the library and the decoders it
/// brings take a good part of a second to load, so the program starts loading them on a
/// thread of its own first thing and builds its window meanwhile.
class CMpvLibrary
{
public:
    /// Starts loading libmpv on a thread of its own (on the GUI thread, once).
    static void StartLoading();
    /// The library once loaded (waiting for the load when it is still going on, or loading
    /// it now when nobody started it); null when libmpv cannot be found or lacks a function.
    /// Callable from any thread.
    static const CMpvLibrary* Get();

    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&mpv_set_option_string) set_option_string = nullptr;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
    decltype(&mpv_wait_event) wait_event = nullptr;
    decltype(&mpv_command) command = nullptr;
    decltype(&mpv_get_property) get_property = nullptr;
    decltype(&mpv_set_property) set_property = nullptr;
    decltype(&mpv_set_property_string) set_property_string = nullptr;
    decltype(&mpv_error_string) error_string = nullptr;

private:
    /// Opens the library and finds its functions; false when any is missing.
    bool Open();
};
