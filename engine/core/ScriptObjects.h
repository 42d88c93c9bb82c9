#pragma once

#include <memory>

namespace TZ2
{
class BaseObject;

// Scripts hold engine objects (nodes, images, painters, fonts, sounds, masks,
// callback targets) as bare addresses. Each such object registers its address
// (BaseObject::MakeScriptVisible) until it is destroyed, and an address that
// comes back from a script is used only through these lookups: a stale,
// foreign or made-up one finds nothing, and one of another class fails the
// checked cast, so no script value is ever cast blindly.
namespace ScriptObjects
{
void Register(const void* address, BaseObject* object);
void Unregister(const void* address);

// The live object registered at the address; null when there is none.
BaseObject* FindObject(const void* address);
// The same, shared with its owner; empty when no shared pointer owns it.
// Safe while other threads register and unregister.
std::shared_ptr<BaseObject> ShareObject(const void* address);

template <class T>
T* Find(const void* address)
{
    return dynamic_cast<T*>(FindObject(address));
}

template <class T>
std::shared_ptr<T> Share(const void* address)
{
    return std::dynamic_pointer_cast<T>(ShareObject(address));
}
} // namespace ScriptObjects

} // namespace TZ2
