/*
 * Makes game nodes through the Factory interface by giving a property's name to the data manager.
 */
#include "framework/Blueprint.h"

#include "framework/Application.h"
#include "framework/GameNode.h"
#include "io/DataManager.h"

namespace TZ2
{
SmartPtr<GameNode> Blueprint::_Factory::CreateObject(AbstractProperty* property)
{
    // Without a property, or before the data manager exists, the result is an empty pointer.
    if (!property || !g_App || !g_App->m_DataManager)
        return SmartPtr<GameNode>();
    return g_App->m_DataManager->ConstructBlueprintObject(property->GetName());
}

SmartPtr<GameNode> Blueprint::_Factory::CreateObject(const LuaVar&)
{
    return SmartPtr<GameNode>();
}

std::shared_ptr<Factory> Blueprint::Factory()
{
    return std::make_shared<_Factory>();
}
} // namespace TZ2
