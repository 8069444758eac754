#include "CMpvLibrary.h"

#include "CWorker.h"
#include "CWxGuiThread.h"

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace
{
template <typename Function> bool Find(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}
} // namespace

bool CMpvLibrary::Open()
{
    void* handle = nullptr;
    for (const char* name : {"libmpv.so.2", "libmpv.so.1", "libmpv.so"})
        if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr)
            break;
    if (!handle)
    {
        std::fprintf(stderr, "vocarell: libmpv could not be loaded: %s\n", dlerror());
        return false;
    }
    // The library stays loaded for the rest of the run.
    const bool found =
        Find(handle, "mpv_create", create) && Find(handle, "mpv_initialize", initialize) &&
        Find(handle, "mpv_terminate_destroy", terminate_destroy) &&
        Find(handle, "mpv_set_option_string", set_option_string) &&
        Find(handle, "mpv_set_wakeup_callback", set_wakeup_callback) &&
        Find(handle, "mpv_wait_event", wait_event) && Find(handle, "mpv_command", command) &&
        Find(handle, "mpv_get_property", get_property) &&
        Find(handle, "mpv_set_property", set_property) &&
        Find(handle, "mpv_set_property_string", set_property_string) &&
        Find(handle, "mpv_error_string", error_string);
    if (!found)
        std::fprintf(stderr, "vocarell: libmpv lacks a function the player needs\n");
    return found;
}

void CMpvLibrary::StartLoading()
{
    static std::once_flag started;
    std::call_once(started,
                   []
                   {
                       // Loading cannot be broken off; the worker lets it go at the end.
                       static CWorker loader(std::make_shared<CWxGuiThread>());
                       // Players take the library through Get(), which waits for the load.
                       loader.Run([](const CWorker::Context&) { return Get(); },
                                  [](const CMpvLibrary*) {});
                   });
}

const CMpvLibrary* CMpvLibrary::Get()
{
    // The first caller loads it; callers meanwhile, on any thread, wait for that load.
    static const CMpvLibrary* const loaded = []() -> const CMpvLibrary*
    {
        static CMpvLibrary library;
        return library.Open() ? &library : nullptr;
    }();
    return loaded;
}
