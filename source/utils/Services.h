#pragma once

#include <string>

#include "framework/Application.h"
#include "platform/Platform.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"

namespace TZ2
{
class PlayerManager;
class ResourceManager;
class Scene;
class SceneManager;
class SoundManager;
} // namespace TZ2

// The game's one way to the services the application owns. Each is null
// before the start-up step that makes it and after the release; callers check.
TZ2::ResourceManager* Resources();
TZ2::SceneManager* Scenes();
TZ2::SoundManager* Sounds();
TZ2::PlayerManager* Players();
// The scene on top, a dialog's or a transition's included.
TZ2::Scene* CurrentScene();
// The scene the player is in, below its dialogs and transitions.
TZ2::Scene* MainScene();

template <class T>
T* MainSceneAs()
{
    return dynamic_cast<T*>(MainScene());
}

// Plays a sample of the section once from its start. A missing one is said on
// stderr as "<who>: no sound "<name>" in section "<section>"; <outcome>" and
// false is returned; with an empty who the caller says it.
bool PlaySoundOnce(const std::string& name, const std::string& section, const std::string& who,
                   const char* outcome = "it stays silent");

// Calls a global function of the game's scripts by name. A missing one is said
// on stderr as "<who>: the scripts define no function "<function>"" and false
// is returned; one that fails reports through the bridge.
template <class... A>
bool CallScriptFunction(const std::string& who, const std::string& function, const A&... arguments)
{
    if (!TZ2::g_App || !TZ2::g_App->m_Lua)
        return false;
    TZ2::LuaVar found = TZ2::g_App->m_Lua->GetGlobals()[function];
    if (!found.IsCallable())
    {
        TZ2::Platform::OutputDebugString(who + ": the scripts define no function \"" + function + "\"\n");
        return false;
    }
    found(arguments...);
    return true;
}
