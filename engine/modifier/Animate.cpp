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

std::shared_ptr<ModifierGuiEvent> CallGuiEvent(BaseObject* target, iGuiMethod::Function callback)
{
    return std::make_shared<ModifierGuiEvent>(target, callback);
}

std::shared_ptr<ModifierObsolete> Obsolete(GameNode* node)
{
    std::shared_ptr<ModifierObsolete> step = std::make_shared<ModifierObsolete>();
    if (node)
        step->SetClient(node);
    return step;
}
} // namespace Animate
} // namespace TZ2
