#pragma once

#include <memory>
#include <string>

#include "modifier/ModifierDelay.h"
#include "modifier/ModifierGroup.h"

namespace TZ2
{
// Builders of animation steps. Each returns a new step, bound to its target
// but not yet linked into a chain.
namespace Animate
{
// A timed delay without client.
std::shared_ptr<ModifierDelay> Delay(int ms);
// A group that is removed once empty.
std::shared_ptr<ModifierGroup> Group(const std::string& name);
// A group that stays when empty.
std::shared_ptr<ModifierGroup> Container(const std::string& name);
} // namespace Animate
} // namespace TZ2
