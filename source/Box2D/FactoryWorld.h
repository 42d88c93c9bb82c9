#pragma once

#include <string>

#include "core/SmartPtr.h"

class World;
class WorldObject;

namespace TZ2
{
class AbstractProperty;
}

// The creation function of a world object class, by which the world loader
// makes each class from its class name: a new T of that name, entered into
// the world from its description.
template <class T>
class FactoryWorld
{
public:
    static TZ2::SmartPtr<WorldObject> Create(const std::string& name, World* world, TZ2::AbstractProperty* description)
    {
        TZ2::SmartPtr<T> object(new T(name));
        object->InitWorld(world, description);
        return TZ2::SmartPtr<WorldObject>(object);
    }
};
