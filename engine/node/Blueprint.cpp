/*
 * Turns the name of a description element into a request to the data manager, and yields an empty
 * pointer when the context, the manager or the property is missing.
 */
#include "node/Blueprint.h"

#include "core/FoundationContext.h"
#include "node/GameNode.h"
#include "io/DataManager.h"

namespace TZ2
{
SmartPtr<GameNode> Blueprint::_Factory::CreateObject(AbstractProperty* property)
{
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    std::shared_ptr<DataManager> dataManager = context ? context->GetDataManager() : nullptr;
    if (!property || !dataManager)
        return SmartPtr<GameNode>();
    return dataManager->ConstructBlueprintObject(property->GetName());
}

SmartPtr<GameNode> Blueprint::_Factory::CreateObject(const LuaVar&)
{
    return SmartPtr<GameNode>();
}

std::shared_ptr<Factory> Blueprint::Factory()
{
    // The factory keeps no state, so a fresh one per call will do.
    return std::make_shared<_Factory>();
}
} // namespace TZ2
