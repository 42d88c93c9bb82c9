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
// A screen the data lacks, or whose description builds no scene, ends the
// game after its saves with one line naming it (status 1), before anything
// else changes: the player would otherwise be left on a screen that never
// goes on. A preparation that refuses the new screen keeps the current one.
namespace SceneLaunch
{
// Called with the new scene before the switch; false refuses the switch.
typedef std::function<bool(TZ2::Scene*)> Prepare;

// True when the data describes the scene; otherwise the game ends, with one
// line naming it.
bool HasDescription(const std::string& scene);

// The switch, in this order: the load progress is cleared when asked, each
// section is queued, the transition made pending, the scene built (under
// its description name) and prepared, and the switch asked for. Null when
// the scene is not described or not built (the game then ends), or the
// preparation refuses it (it says why): then the new scene leaves the
// registry and the transition made pending here is dropped again.
TZ2::Scene* Goto(const std::string& scene, const std::vector<std::string>& sections, const std::string& transition,
                 bool clearProgress = true, const Prepare& prepare = Prepare());
} // namespace SceneLaunch
