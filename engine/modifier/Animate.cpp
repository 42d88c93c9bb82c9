#include "modifier/Animate.h"

namespace TZ2
{
namespace Animate
{
std::shared_ptr<ModifierDelay> Delay(int ms) { return std::make_shared<ModifierDelay>(ms); }

std::shared_ptr<ModifierGroup> Group(const std::string& name) { return std::make_shared<ModifierGroup>(name, true); }

std::shared_ptr<ModifierGroup> Container(const std::string& name)
{
    return std::make_shared<ModifierGroup>(name, false);
}
} // namespace Animate
} // namespace TZ2
