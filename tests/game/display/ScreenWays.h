#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "framework/SceneTransition.h"
#include "game/display/ScreenChanges.h"
#include "graphics/Image.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "main/MapNodeKinds.h"
#include "main/MapNodeSprite.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneSelection.h"
#include "scenes/SceneWorldMap.h"
#include "utils/SceneLaunch.h"

// Ways through the game's screens as a player takes them, on the running
// application: each change asked for through the call its button or node
// makes, so through the game's own transitions and sections; and what the
// sections hold once a screen is reached.
namespace ScreenWays
{
// Asks for a change on the scene shown; false when it cannot.
typedef std::function<bool(TZ2::Scene*)> Change;

// The clicks the first-frame tests and the scene-change benchmark make too.
inline constexpr auto& ToWorldMap = ScreenChanges::MenuToWorldMap;
inline constexpr auto& ToLand = ScreenChanges::WorldMapToLand;
inline constexpr auto& ToNode = ScreenChanges::LaunchNode;
inline constexpr auto& ToQuickPlay = ScreenChanges::MenuToQuickPlay;
inline constexpr auto& ToQuickPlayLevel = ScreenChanges::QuickPlayToALevel;

// A quest level's way back to its land map.
inline bool BackToLandMap(TZ2::Scene* scene)
{
    auto* level = dynamic_cast<SceneGameBase*>(scene);
    if (level)
        level->TransitionBackToLandMap(false, false, 0);
    return level != nullptr;
}

// A command of the scene's own buttons.
inline Change Command(const char* command)
{
    return [command](TZ2::Scene* scene) {
        scene->HandleCommand(command, nullptr);
        return true;
    };
}

// The options' main menu button, once its leave question is answered.
inline bool ToMenu(TZ2::Scene*)
{
    return SceneLaunch::Goto<SceneSelection>("SCENE_SELECTION", {"sceneselection"}, "TRANSITION_TIP_NODELAY") != nullptr;
}

// The change asked for on the scene left, then frames until a scene other
// than that one and than a transition has been active for activeFrames:
// that scene, or null when none came within mostFrames.
inline TZ2::Scene* Make(TZ2::Scene* left, const Change& change, const std::function<void()>& frame,
                        int activeFrames, int mostFrames = 3000)
{
    TZ2::SceneManager& scenes = *TZ2::g_App->m_SceneManager;
    if (!change(left))
        return nullptr;
    TZ2::Scene* reached = nullptr;
    int active = 0;
    for (int i = 0; i < mostFrames && active < activeFrames; ++i)
    {
        frame();
        TZ2::Scene* current = scenes.GetCurrentScene();
        const bool arrived = current && current != left && !dynamic_cast<TZ2::SceneTransition*>(current) &&
                             !scenes.GetSceneTransition() && !scenes.GetNextScene();
        if (arrived && current == reached)
            ++active;
        else
        {
            reached = arrived ? current : nullptr;
            active = 0;
        }
    }
    return active >= activeFrames ? reached : nullptr;
}

// What one loaded section holds of its pictures: the bytes of the textures
// made and of the pixels kept unpacked in memory.
struct Held
{
    double textureBytes = 0;
    double unpackedBytes = 0;
};

// Every section with a loaded resource, by name.
typedef std::map<std::string, Held> HeldSections;

inline HeldSections HeldBySections()
{
    HeldSections sections;
    TZ2::ResourceManager& resources = *TZ2::g_App->m_ResourceManager;
    for (const std::string& name : resources.GetSectionNames())
    {
        std::shared_ptr<TZ2::ResourceSection> section = resources.GetSection(name);
        if (!section || section->GetUnitsLoaded() == 0)
            continue;
        Held& held = sections[name];
        std::set<TZ2::ImageData*> counted;
        for (const auto& entry : section->GetObjects())
        {
            auto* image = dynamic_cast<TZ2::ResourceImage*>(entry.second.get());
            if (!image || !image->IsFinished())
                continue;
            for (const auto& named : image->GetImages())
                for (const std::shared_ptr<TZ2::ImageFrame>& frame : named.second->GetFrames())
                {
                    auto* data = dynamic_cast<TZ2::ImageDataOpenGL*>(frame->GetImageData().get());
                    if (!data || !counted.insert(data).second)
                        continue;
                    const double bytes = 4.0 * data->GetTextureWidth() * data->GetTextureHeight();
                    if (data->GetTextureID())
                        held.textureBytes += bytes;
                    if (data->HasPixelData() && !data->ArePixelsPacked() && !data->ArePixelsOnlyInTexture())
                        held.unpackedBytes += bytes;
                }
        }
    }
    return sections;
}
} // namespace ScreenWays
