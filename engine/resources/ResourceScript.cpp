/*
 * Wraps a Lua file as a resource without a loading step: both constructors mark it finished, and
 * the file runs only when Run is called. The factory builds a script from a property node or a Lua
 * table and passes on the Lua state. Factory and scripts hold that state weakly, so a script can
 * outlive the interpreter, and Run then throws.
 */
#include "resources/ResourceScript.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/TZException.h"
#include "io/PropertyNode.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
class ResourceScriptFactory : public SharedFactory
{
public:
    explicit ResourceScriptFactory(const std::shared_ptr<LuaState>& lua) : m_Lua(lua) {}

    std::shared_ptr<BaseObject> CreateObject(AbstractProperty* property) override
    {
        // The lock gives null once the state is gone; the script is still made, and its Run
        // reports the loss.
        auto script = std::make_shared<ResourceScript>(m_Lua.lock());
        script->SetProperties(StaticGetPropertyNode(property));
        return script;
    }

    std::shared_ptr<BaseObject> CreateObject(const LuaVar& table) override
    {
        auto script = std::make_shared<ResourceScript>(m_Lua.lock());
        script->Setup(table);
        return script;
    }

private:
    std::weak_ptr<LuaState> m_Lua;
};
} // namespace

ResourceScript::ResourceScript(const std::shared_ptr<LuaState>& lua) : m_Lua(lua), m_Reloadable(true)
{
    SetFinished();
}

ResourceScript::ResourceScript(const std::shared_ptr<LuaState>& lua, const std::string& file, bool reloadable)
    : ResourceObject(file), m_Lua(lua), m_Reloadable(reloadable)
{
    SetFinished();
}

ResourceScript::~ResourceScript() = default;

void ResourceScript::SetProperties(PropertyNode* node)
{
    ResourceObject::SetProperties(node);
    // An absent key keeps the value from the constructor, which is true for a script made by the
    // factory.
    if (node && node->HasProperty(PROP_RELOADABLE))
        m_Reloadable = node->GetPropBool(PROP_RELOADABLE);
}

void ResourceScript::Setup(const LuaVar& table)
{
    ResourceObject::Setup(table);
    table.QueryKey(PROP_RELOADABLE, m_Reloadable);
}

// Needed after FreeResource has set the script back to unfinished: without it a section would go
// on offering the script for loading.
void ResourceScript::Load(ResourceManager*) { SetFinished(); }

std::shared_ptr<BaseObject> ResourceScript::GetResource() { return shared_this<ResourceScript>(); }

LuaVar ResourceScript::Run() const
{
    // The local pointer keeps the state alive until the file has run.
    std::shared_ptr<LuaState> lua = m_Lua.lock();
    if (!lua)
        throw TZException("Lua state not available!");
    return lua->RunFile(m_File, m_Reloadable ? LuaState::RELOADABLE : LuaState::NOT_RELOADABLE);
}

std::shared_ptr<SharedFactory> ResourceScript::Factory(const std::shared_ptr<LuaState>& lua)
{
    return std::make_shared<ResourceScriptFactory>(lua);
}
} // namespace TZ2
