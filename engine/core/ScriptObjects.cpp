#include "core/ScriptObjects.h"

#include <mutex>
#include <unordered_map>

#include "core/BaseObject.h"

namespace TZ2
{
namespace ScriptObjects
{
namespace
{
struct Registry
{
    std::mutex mutex;
    std::unordered_map<const void*, BaseObject*> objects;
};

// Never destroyed: objects of static lifetime unregister after every other
// static is gone.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}
} // namespace

void Register(const void* address, BaseObject* object)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.objects[address] = object;
}

void Unregister(const void* address)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.objects.erase(address);
}

BaseObject* FindObject(const void* address)
{
    if (!address)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto it = registry.objects.find(address);
    return it == registry.objects.end() ? nullptr : it->second;
}

std::shared_ptr<BaseObject> ShareObject(const void* address)
{
    if (!address)
        return std::shared_ptr<BaseObject>();
    Registry& registry = TheRegistry();
    // Held while the reference is taken: an object being destroyed
    // unregisters in its base destructor, so its base part stays readable.
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto it = registry.objects.find(address);
    return it == registry.objects.end() ? std::shared_ptr<BaseObject>() : it->second->weak_from_this().lock();
}
} // namespace ScriptObjects
} // namespace TZ2
