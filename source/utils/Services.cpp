/*
 * Gives short ways to the application's services and scenes, plus a one-shot sound. Each getter
 * reads g_App anew and hands out a bare pointer without ownership, so the result may be null and
 * must not be kept past the application's release.
 */
#include "utils/Services.h"

#include <memory>

#include "framework/SceneManager.h"
#include "io/PlayerManager.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"

using namespace TZ2;

ResourceManager* Resources() { return g_App ? g_App->m_ResourceManager.get() : nullptr; }

SceneManager* Scenes() { return g_App ? g_App->m_SceneManager.get() : nullptr; }

SoundManager* Sounds() { return g_App ? g_App->m_SoundManager.get() : nullptr; }

PlayerManager* Players() { return g_App ? g_App->m_PlayerManager.get() : nullptr; }

Scene* CurrentScene()
{
    SceneManager* manager = Scenes();
    return manager ? manager->GetCurrentScene() : nullptr;
}

Scene* MainScene()
{
    SceneManager* manager = Scenes();
    return manager ? manager->GetCurrentMainScene() : nullptr;
}

bool PlaySoundOnce(const std::string& name, const std::string& section, const std::string& who, const char* outcome)
{
    ResourceManager* resources = Resources();
    std::shared_ptr<Sound> sound = resources ? resources->GetSound(name, section) : nullptr;
    if (!sound)
    {
        // With an empty who nothing is written here, and the caller learns of the miss from the
        // false alone.
        if (!who.empty())
            Platform::OutputDebugString(who + ": no sound \"" + name + "\" in section \"" + section + "\"; " + outcome +
                                        "\n");
        return false;
    }
    sound->PlaySample(1.0f, 0.0f, 1.0f, false);
    return true;
}
