#pragma once

#include <memory>

#include "core/BaseObject.h"
#include "core/WeakPtr.h"
#include "node/GameNode.h"

namespace TZ2
{

// The callback of a widget event: a native function acting on a target, or a
// Lua handler instead. Callers pass their own Lua handler (such as the field
// "onClick" of their script table) to TryExecuteMethod; when it is a function
// it wins. The native function receives (target, sender), a Lua handler
// (sender, target). The target is held weakly and may be gone at a call.
class iGuiMethod
{
public:
    typedef void (*Function)(BaseObject* target, BaseObject* sender);

    explicit iGuiMethod(BaseObject* target = nullptr, Function function = nullptr);
    virtual ~iGuiMethod();

    // A game node is held by the node's weak pointer, any other object through
    // the shared pointer that owns it (none when it has no owner).
    void SetTargetObject(BaseObject* target);
    // The target while it lives, else null. Not owned.
    BaseObject* GetTargetObject() const;
    bool HasTarget() const { return m_HasTarget; }

    void SetFunction(Function function) { m_Function = function; }
    Function GetFunction() const { return m_Function; }

    // Calls the function with the target; requires a function.
    virtual void ExecuteMethod(BaseObject* sender);
    // ExecuteMethod when there is a function.
    virtual void TryExecuteMethod(BaseObject* sender);
    // The handler when it is a Lua function, else the native function.
    virtual void TryExecuteMethod(const LuaVar& handler, BaseObject* sender);
    // Calls handler(sender, target); a failing handler ends quietly.
    virtual void TryExecuteLuaFunc(const LuaVar& handler, BaseObject* sender);

private:
    bool m_HasTarget;
    WeakPtr<GameNode> m_TargetNode;
    std::weak_ptr<BaseObject> m_TargetObject;
    Function m_Function;
};
} // namespace TZ2
