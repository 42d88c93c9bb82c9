#include <memory>

#include "main/QuarrixApp.h"
#include "main/TZMain.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

// The session bus library, which the window system's layer loads, keeps its
// connection's memory until the process ends: the leak check lets go of
// allocations made inside that library, and of nothing else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

#include <link.h>

#include <cstring>

#include <SDL.h>

namespace
{
// The layer unloads the library at its end; kept mapped, the library's
// frames still have its name when the leak check reads them at exit.
void KeepSessionBusLibraryMapped() { dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NODELETE); }

// The GL driver keeps some memory in its own globals, which the leak check
// cannot see once the window's end unloads it: kept mapped, that memory
// stays reachable and is no leak.
int KeepDriverMapped(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

int KeepDriverOnceShown(void*, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN)
        dl_iterate_phdr(KeepDriverMapped, nullptr);
    return 0;
}
} // namespace
#endif

int TZMain()
{
#if defined(__SANITIZE_ADDRESS__)
    KeepSessionBusLibraryMapped();
    SDL_AddEventWatch(KeepDriverOnceShown, nullptr);
#endif
    auto app = std::make_shared<QuarrixApp>();
    app->m_InstalledDataFolder = QUARRIX_INSTALLED_DATA;
    TZ2::g_App = app;
    app->Run();
    // A start-up that ended early, or a game that could not go on, is a
    // failure, not a clean exit.
    const int status = app->GetExitStatus();
    TZ2::g_App.reset();
    app.reset();
    return status;
}
