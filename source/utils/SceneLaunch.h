#pragma once

#include <functional>
#include <string>
#include <vector>

namespace TZ2
{
class Scene;
}

// How the game's screens change to another screen: the new screen's
// resource sections are queued, the transition is made pending, the screen is
// built from its description and the switch is asked for.
//
// The data may lack a screen the code can ask for (a mode whose play scene
// is not part of the data yet). Such a switch is refused before anything
// changes, with one line naming the screen, so that no transition is left
// pending for a screen that never comes.
namespace SceneLaunch
{
// Called with the new scene before the switch; false refuses the switch.
typedef std::function<bool(TZ2::Scene*)> Prepare;

// True when the data describes the scene; otherwise one line says so.
bool HasDescription(const std::string& scene);

// The switch, in this order: the load progress is cleared when asked, each
// section is queued, the transition made pending, the scene built (under
// its description name) and prepared, and the switch asked for. Null when
// the scene is not described or not built, or the preparation refuses it
// (it says why): then the new scene leaves the registry and the transition
// made pending here is dropped again.
TZ2::Scene* Goto(const std::string& scene, const std::vector<std::string>& sections, const std::string& transition,
                 bool clearProgress = true, const Prepare& prepare = Prepare());
} // namespace SceneLaunch
