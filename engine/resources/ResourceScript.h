#pragma once

#include <memory>
#include <string>

#include "resources/ResourceObject.h"

namespace TZ2
{
class LuaState;
class LuaVar;
class SharedFactory;

// The resource kind "Script": a Lua file that runs whenever someone calls Run.
// Nothing is read in advance, so the resource is finished from the start and
// the loader thread never touches the interpreter.
class ResourceScript : public ResourceObject
{
public:
    explicit ResourceScript(const std::shared_ptr<LuaState>& lua);
    ResourceScript(const std::shared_ptr<LuaState>& lua, const std::string& file, bool reloadable);
    ~ResourceScript() override;

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    void Load(ResourceManager* manager) override;
    // The resource itself.
    std::shared_ptr<BaseObject> GetResource() override;

    // Runs the file and gives its first result, or nil. Reloadable scripts are
    // put on the state's reload list (once). Throws TZException when the
    // state no longer exists. Main thread.
    LuaVar Run() const;

    bool IsReloadable() const { return m_Reloadable; }

    // Registered under "Script" when the Lua state is made; it keeps the state weakly.
    static std::shared_ptr<SharedFactory> Factory(const std::shared_ptr<LuaState>& lua);

private:
    // Weak: the application decides when the interpreter ends.
    std::weak_ptr<LuaState> m_Lua;
    bool m_Reloadable;
};
} // namespace TZ2
