#pragma once

#include <string>

namespace TZ2
{
class BaseObject;
class Scene;
} // namespace TZ2

// How the game's notices report back: to the scene in front (the current one,
// or the one a running transition leads to), which also holds them.
namespace DialogCommands
{
// Null, with a line on stderr naming who asked, when there is none.
TZ2::Scene* MainScene(const std::string& asking);
// The scene in front receives the command (none when empty), then removes
// the dialog of that name. The command goes first, so the scene may still
// see the dialog while it reacts.
void SendThenRemove(const std::string& command, TZ2::BaseObject* sender, const std::string& dialogName);
} // namespace DialogCommands
