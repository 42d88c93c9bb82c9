#pragma once

#include <memory>

namespace TZ2
{
// Root of the engine's shared-pointer owned objects. It keeps a weak reference
// to the shared pointer that owns it, so an object can hand out further shared
// pointers to itself, typed as any of its classes.
class BaseObject : public std::enable_shared_from_this<BaseObject>
{
public:
    BaseObject() = default;
    // A copy is a new object: scripts know it only once it is made visible.
    BaseObject(const BaseObject&) : std::enable_shared_from_this<BaseObject>() {}
    BaseObject& operator=(const BaseObject&) { return *this; }
    virtual ~BaseObject();

    // Lets scripts hold this object by the address they are given (that of
    // the class they know it as): the address counts as this object, with
    // its class checked, until the object is destroyed. Done once.
    void MakeScriptVisible(const void* address);

    // A shared pointer to this object as a T, sharing the owner's ownership;
    // empty when the object is not a T. The object must already be owned by a
    // shared pointer, otherwise std::bad_weak_ptr is thrown.
    template <class T>
    std::shared_ptr<T> shared_this()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

    template <class T>
    std::shared_ptr<const T> shared_this() const
    {
        return std::dynamic_pointer_cast<const T>(shared_from_this());
    }

private:
    const void* m_ScriptAddress = nullptr;
};
} // namespace TZ2
