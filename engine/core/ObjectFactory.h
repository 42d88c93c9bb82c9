#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/SmartPtr.h"
#include "core/TZVector.h"

namespace TZ2
{
class AbstractProperty;
class GameNode;
class LuaVar;
class PropertyNode;

// Builds game nodes by class name from a description.
class Factory
{
public:
    virtual ~Factory();
    virtual SmartPtr<GameNode> CreateObject(AbstractProperty* property) = 0;
    virtual SmartPtr<GameNode> CreateObject(const LuaVar& table) = 0;
};

// Builds any shared-pointer owned object by class name from a description.
class SharedFactory
{
public:
    virtual ~SharedFactory();
    virtual std::shared_ptr<BaseObject> CreateObject(AbstractProperty* property) = 0;
    virtual std::shared_ptr<BaseObject> CreateObject(const LuaVar& table) = 0;
};

// The description as a node; null when it is null or no node.
PropertyNode* StaticGetPropertyNode(AbstractProperty* property);

// The usual factory of a node class T: a new T, set up from the node
// (SetProperties) or from the table (Setup).
template <class T>
class NodeFactory : public Factory
{
public:
    SmartPtr<GameNode> CreateObject(AbstractProperty* property) override
    {
        SmartPtr<T> object(new T());
        object->SetProperties(StaticGetPropertyNode(property));
        return object;
    }

    SmartPtr<GameNode> CreateObject(const LuaVar& table) override
    {
        SmartPtr<T> object(new T());
        object->Setup(table);
        return object;
    }
};

// The same for a shared-pointer owned class T.
template <class T>
class ObjectSharedFactory : public SharedFactory
{
public:
    std::shared_ptr<BaseObject> CreateObject(AbstractProperty* property) override
    {
        std::shared_ptr<T> object = std::make_shared<T>();
        object->SetProperties(StaticGetPropertyNode(property));
        return object;
    }

    std::shared_ptr<BaseObject> CreateObject(const LuaVar& table) override
    {
        std::shared_ptr<T> object = std::make_shared<T>();
        object->Setup(table);
        return object;
    }
};

// Turns data into objects: finds the factory registered under a class name and
// lets it build the object. Game nodes and shared objects have separate maps.
class ObjectFactory
{
public:
    typedef std::map<std::string, std::shared_ptr<Factory>> FactoryMap;
    typedef std::map<std::string, std::shared_ptr<SharedFactory>> SharedFactoryMap;
    // Makes the shared factory of a class whose objects are bound to the game
    // tree's root (tooltips): the class registers its maker, and the tree's
    // creation registers the factory made over the new root.
    typedef std::function<std::shared_ptr<SharedFactory>(const SmartPtr<GameNode>& root)> RootFactoryMaker;

    // Optional replacements of the four creation operations; null unless an
    // owner sets them.
    typedef SmartPtr<GameNode> (*PropertyHook)(const std::string& name, AbstractProperty* property,
                                               FactoryMap& factories);
    typedef SmartPtr<GameNode> (*TableHook)(const std::string& name, const LuaVar& table, FactoryMap& factories);
    typedef std::shared_ptr<BaseObject> (*SharedPropertyHook)(const std::string& name, AbstractProperty* property,
                                                              SharedFactoryMap& factories);
    typedef std::shared_ptr<BaseObject> (*SharedTableHook)(const std::string& name, const LuaVar& table,
                                                           SharedFactoryMap& factories);

    ObjectFactory();
    ~ObjectFactory();

    // Registers under name, replacing any factory of that name.
    void SetFactory(const std::string& name, const std::shared_ptr<Factory>& factory);
    void SetSharedFactory(const std::string& name, const std::shared_ptr<SharedFactory>& factory);
    void SetRootFactoryMaker(const std::string& name, const RootFactoryMaker& maker);
    // Registers as a shared factory the one the maker of that name makes over
    // root; false, and nothing registered, when no maker has the name.
    bool SetRootFactory(const std::string& name, const SmartPtr<GameNode>& root);

    // An unknown name shows "Type not found" and gives an empty pointer.
    SmartPtr<GameNode> CreateObject(const std::string& name, AbstractProperty* property);
    // The class is the description's type.
    SmartPtr<GameNode> CreateObject(AbstractProperty* property);
    SmartPtr<GameNode> CreateObject(const std::string& name);
    SmartPtr<GameNode> CreateObject(const std::string& name, const LuaVar& table);
    // The class is the table's "class", else "Sprite".
    SmartPtr<GameNode> CreateObject(const LuaVar& table);

    std::shared_ptr<BaseObject> CreateSharedObject(const std::string& name, AbstractProperty* property);
    std::shared_ptr<BaseObject> CreateSharedObject(AbstractProperty* property);
    // Whether CreateSharedObject has a factory for the class (or a hook
    // decides) rather than "Type not found".
    bool HasSharedClass(const std::string& name) const;
    std::shared_ptr<BaseObject> CreateSharedObject(const std::string& name, const LuaVar& table);
    // The class is the table's "class"; without one, nothing (and no message).
    std::shared_ptr<BaseObject> CreateSharedObject(const LuaVar& table);

    // Names of all factories, then of all shared factories, as one sorted list.
    TZVector<std::string> GetListOfObjectTypes() const;

    const FactoryMap& GetFactories() const { return m_Factories; }
    const SharedFactoryMap& GetSharedFactories() const { return m_SharedFactories; }

    PropertyHook m_CreateObjectHook;
    TableHook m_CreateObjectFromTableHook;
    SharedPropertyHook m_CreateSharedObjectHook;
    SharedTableHook m_CreateSharedObjectFromTableHook;

private:
    static void ReportTypeNotFound(const std::string& name, AbstractProperty* property);
    static void ReportTypeNotFound(const std::string& name, const LuaVar& table);

    FactoryMap m_Factories;
    SharedFactoryMap m_SharedFactories;
    std::map<std::string, RootFactoryMaker> m_RootFactoryMakers;
};
} // namespace TZ2
