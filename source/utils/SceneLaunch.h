#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/SceneClass.h"

namespace TZ2
{
class Scene;
}

// How the game's screens change to another screen: the new screen's
// resource sections are queued, the transition is made pending, the screen is
// built from its description and the switch is asked for.
//
// A screen the data lacks, or whose description builds no scene of the class
// the switch needs, ends the game after its saves with one line naming it and
// the class wanted and found (status 1), before anything else changes: the
// player would otherwise be left on a screen that never goes on, or shown one
// that cannot work. A preparation that refuses the new screen keeps the
// current one.
namespace SceneLaunch
{
// Called with the new scene before the switch; false refuses the switch.
typedef std::function<bool(TZ2::Scene*)> Prepare;

// The switch, in this order: the load progress is cleared when asked, each
// section is queued, the transition made pending, the scene built (under
// its description name) and prepared, and the switch asked for. Null when
// the scene is not described or not of the class wanted (the game then
// ends), or the preparation refuses it (it says why): then the new scene
// leaves the registry and the transition made pending here is dropped again.
TZ2::Scene* Goto(const std::string& scene, const TZ2::SceneClass& wanted, const std::vector<std::string>& sections,
                 const std::string& transition, bool clearProgress = true, const Prepare& prepare = Prepare());

// The same for a scene of class T, which the preparation is given as one;
// wanted names the class where T is an interface.
template <class T>
T* Goto(const std::string& scene, const std::vector<std::string>& sections, const std::string& transition,
        bool clearProgress = true, const std::function<bool(T&)>& prepare = std::function<bool(T&)>(),
        const TZ2::SceneClass& wanted = TZ2::SceneClass::Of<T>())
{
    return dynamic_cast<T*>(Goto(scene, wanted, sections, transition, clearProgress, [&prepare](TZ2::Scene* next) {
        return !prepare || prepare(*dynamic_cast<T*>(next));
    }));
}
} // namespace SceneLaunch
