/*
 * Turns a type name into an object, taking its details from a parsed description or a Lua table.
 * One map holds the factories for nodes, returned as SmartPtr, and another those for objects
 * returned as std::shared_ptr. Creation by name first yields to the hook for that path, then tries
 * the map, and on a miss shows a message box and returns an empty pointer. The overloads without a
 * name read it from the description or table and forward it. Factories are looked up at call time,
 * so a type must be registered before its first creation.
 */
#include "core/ObjectFactory.h"

#include <algorithm>

#include "core/Keywords.h"
#include "node/GameNode.h"
#include "io/DescriptionContext.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "platform/Platform.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
const char* const ClassField = "class";
// Stands in only for node tables; a shared object's table has no default.
const char* const DefaultClass = "Sprite";
} // namespace

Factory::~Factory() = default;

SharedFactory::~SharedFactory() = default;

// Gives null for a null property as well as for one that is not a PropertyNode, so the result
// needs a check.
PropertyNode* StaticGetPropertyNode(AbstractProperty* property)
{
    return dynamic_cast<PropertyNode*>(property);
}

ObjectFactory::ObjectFactory()
    : m_CreateObjectHook(nullptr)
    , m_CreateObjectFromTableHook(nullptr)
    , m_CreateSharedObjectHook(nullptr)
    , m_CreateSharedObjectFromTableHook(nullptr)
{
}

ObjectFactory::~ObjectFactory() = default;

// A second call with the same name replaces the earlier factory. A null factory is stored too, but
// creation treats it as not found.
void ObjectFactory::SetFactory(const std::string& name, const std::shared_ptr<Factory>& factory)
{
    m_Factories[name] = factory;
}

void ObjectFactory::SetSharedFactory(const std::string& name, const std::shared_ptr<SharedFactory>& factory)
{
    m_SharedFactories[name] = factory;
}

// Storing a maker does not make the type creatable; that takes a later SetRootFactory call with
// the same name.
void ObjectFactory::SetRootFactoryMaker(const std::string& name, const RootFactoryMaker& maker)
{
    m_RootFactoryMakers[name] = maker;
}

// Runs the stored maker on this root and files the result as the shared factory of that name, so a
// repeated call with another root replaces the former binding. On false the shared factories are
// unchanged.
bool ObjectFactory::SetRootFactory(const std::string& name, const SmartPtr<GameNode>& root)
{
    auto found = m_RootFactoryMakers.find(name);
    if (found == m_RootFactoryMakers.end() || !found->second)
        return false;
    SetSharedFactory(name, found->second(root));
    return true;
}

void ObjectFactory::ReportTypeNotFound(const std::string& name, AbstractProperty* property)
{
    std::string text = "Type not found: " + name;
    if (property)
    {
        // For type "Foo" on a property named "door" the text becomes: Type not found: Foo in door
        // (Check: Foo).
        std::string owner = property->GetName();
        // A component of a description has no id of its own: say where it is.
        if (owner.empty())
        {
            owner = DescriptionContext::Where();
            const PropertyNode* node = dynamic_cast<const PropertyNode*>(property);
            std::shared_ptr<PropertyValue> nodeName = node ? node->GetValue(PROP_NAME) : nullptr;
            if (nodeName)
                owner += ", node \"" + nodeName->GetValueText() + "\"";
        }
        text += " in " + owner + " (Check: " + property->GetType() + ")";
    }
    Platform::TZMessageBox(text, "", MSGSTYLE_OK);
}

void ObjectFactory::ReportTypeNotFound(const std::string& name, const LuaVar& table)
{
    Platform::TZMessageBox("Type not found: " + name + " in Lua " + table.ToString("") + "\n", "", MSGSTYLE_OK);
}

SmartPtr<GameNode> ObjectFactory::CreateObject(const std::string& name, AbstractProperty* property)
{
    // The hook takes over the whole call: its result is returned as it is, and an empty one is not
    // reported here.
    if (m_CreateObjectHook)
        return m_CreateObjectHook(name, property, m_Factories);
    auto found = m_Factories.find(name);
    if (found != m_Factories.end() && found->second)
        return found->second->CreateObject(property);
    ReportTypeNotFound(name, property);
    return SmartPtr<GameNode>();
}

SmartPtr<GameNode> ObjectFactory::CreateObject(AbstractProperty* property)
{
    if (!property)
        return SmartPtr<GameNode>();
    return CreateObject(property->GetType(), property);
}

SmartPtr<GameNode> ObjectFactory::CreateObject(const std::string& name)
{
    // The typed null selects the description overload. The factory then receives a null property,
    // and a failed lookup reports the name alone.
    return CreateObject(name, static_cast<AbstractProperty*>(nullptr));
}

SmartPtr<GameNode> ObjectFactory::CreateObject(const std::string& name, const LuaVar& table)
{
    if (m_CreateObjectFromTableHook)
        return m_CreateObjectFromTableHook(name, table, m_Factories);
    auto found = m_Factories.find(name);
    if (found != m_Factories.end() && found->second)
        return found->second->CreateObject(table);
    ReportTypeNotFound(name, table);
    return SmartPtr<GameNode>();
}

SmartPtr<GameNode> ObjectFactory::CreateObject(const LuaVar& table)
{
    LuaVar type = table.QueryVar(ClassField);
    // A table with class = "Button" makes a Button; one without a string there makes a Sprite.
    return CreateObject(type.IsString() ? static_cast<std::string>(type) : std::string(DefaultClass), table);
}

std::shared_ptr<BaseObject> ObjectFactory::CreateSharedObject(const std::string& name, AbstractProperty* property)
{
    if (m_CreateSharedObjectHook)
        return m_CreateSharedObjectHook(name, property, m_SharedFactories);
    auto found = m_SharedFactories.find(name);
    if (found != m_SharedFactories.end() && found->second)
        return found->second->CreateObject(property);
    ReportTypeNotFound(name, property);
    return std::shared_ptr<BaseObject>();
}

std::shared_ptr<BaseObject> ObjectFactory::CreateSharedObject(AbstractProperty* property)
{
    if (!property)
        return std::shared_ptr<BaseObject>();
    return CreateSharedObject(property->GetType(), property);
}

bool ObjectFactory::HasSharedClass(const std::string& name) const
{
    // With a hook set, any name counts as known, because the hook and not the map decides. True is
    // then no promise that creation will succeed.
    if (m_CreateSharedObjectHook)
        return true;
    auto found = m_SharedFactories.find(name);
    return found != m_SharedFactories.end() && found->second;
}

std::shared_ptr<BaseObject> ObjectFactory::CreateSharedObject(const std::string& name, const LuaVar& table)
{
    if (m_CreateSharedObjectFromTableHook)
        return m_CreateSharedObjectFromTableHook(name, table, m_SharedFactories);
    auto found = m_SharedFactories.find(name);
    if (found != m_SharedFactories.end() && found->second)
        return found->second->CreateObject(table);
    ReportTypeNotFound(name, table);
    return std::shared_ptr<BaseObject>();
}

std::shared_ptr<BaseObject> ObjectFactory::CreateSharedObject(const LuaVar& table)
{
    LuaVar type = table[ClassField];
    // A missing or non-string class ends quietly with an empty pointer, without the message box an
    // unknown name brings.
    if (!type.IsString())
        return std::shared_ptr<BaseObject>();
    return CreateSharedObject(static_cast<std::string>(type), table);
}

// A name registered in both maps appears twice, and names held with a null factory are listed too.
// Types known only to a hook or a root maker are absent.
TZVector<std::string> ObjectFactory::GetListOfObjectTypes() const
{
    TZVector<std::string> names;
    for (const auto& entry : m_Factories)
        names.push_back(entry.first);
    for (const auto& entry : m_SharedFactories)
        names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace TZ2
