// One run of the game's settings life cycle, for tests that need real processes:
//   clean   loads the settings and ends with the application's save step;
//   crash   loads the settings and ends at once, before any save step;
//   report  loads the settings and prints what this run sees and what is stored.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "framework/Application.h"
#include "io/GameSettings.h"
#include "io/Registry.h"
#include "script/LuaState.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s clean|crash|report\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    TZ2::g_App = std::make_shared<TZ2::Application>("properties/application.xml");
    TZ2::g_App->m_GameId = "Quarrix Run";
    std::shared_ptr<TZ2::LuaState> lua = TZ2::LuaState::Create();
    auto settings = std::make_shared<TZ2::GameSettings>(lua);
    settings->LoadFromRegistry();

    if (mode == "crash")
        _exit(3);
    if (mode == "clean")
    {
        settings->SetShutdownCorrect(true);
        settings->SaveToRegistry();
    }
    else if (mode == "report")
    {
        std::printf("fullscreen=%d stored_fullscreen=%s stored_shutdowncorrect=%s\n", settings->IsFullscreen() ? 1 : 0,
                    TZ2::ReadRegistryString("fullscreen").c_str(), TZ2::ReadRegistryString("shutdowncorrect").c_str());
    }
    else
        return 2;
    settings.reset();
    lua.reset();
    TZ2::g_App.reset();
    return 0;
}
