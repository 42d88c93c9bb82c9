#pragma once

#include <memory>
#include <string>

#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "io/BasicProperties.h"
#include "io/GameSettings.h"
#include "io/PlayerManager.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "utils/GameConstants.h"
#include "utils/Services.h"

// Small lookups the profile and reward dialogs share.
namespace DialogSupport
{
// The string table's text of key; empty without a table or such a key.
inline std::string Text(const std::string& key)
{
    TZ2::BasicProperties* strings = TZ2::g_App ? TZ2::g_App->m_BasicProperties.get() : nullptr;
    return strings ? strings->GetString(key) : std::string();
}

inline bool ShowMoreGames()
{
    TZ2::GameSettings* settings = TZ2::g_App ? TZ2::g_App->m_GameSettings.get() : nullptr;
    return settings && settings->ShowMoreGamesButton();
}

// Plays a sound of the section "default"; a missing one says so and stays silent.
inline void PlayDefaultSound(const char* name) { PlaySoundOnce(name, SECTION_DEFAULT, "Dialog", "nothing plays"); }

// Builds the dialog in the scene and shows it; null, with a line on stderr,
// without a scene or such a description.
inline TZ2::Dialog* OpenIn(TZ2::Scene* scene, const std::string& name)
{
    TZ2::Dialog* dialog = scene ? scene->ConstructDialog(name) : nullptr;
    if (!dialog)
    {
        TZ2::Platform::OutputDebugStringFormat("Dialog: no scene or no description to open \"%s\"\n", name.c_str());
        return nullptr;
    }
    scene->ActivateDialog(dialog);
    return dialog;
}
} // namespace DialogSupport
