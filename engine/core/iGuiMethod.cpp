/*
 * Runs a widget's callback, a native function or a Lua handler, against a target that may have
 * died. The target sits in one of two weak holders chosen by its type and is looked up anew for
 * each call, so a dead one arrives as null.
 */
#include "core/iGuiMethod.h"

#include "node/GameNode.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
// A script object as its table, anything else as its address.
LuaVar ScriptValue(const std::shared_ptr<LuaState>& state, BaseObject* object)
{
    LuaVar value(state);
    if (LuaObject* scriptObject = dynamic_cast<LuaObject*>(object))
        value = scriptObject->GetLuaTable();
    else if (object)
    {
        object->MakeScriptVisible(object);
        value = static_cast<void*>(object);
    }
    return value;
}
} // namespace

iGuiMethod::iGuiMethod(BaseObject* target, Function function)
    : m_HasTarget(false)
    , m_Function(function)
{
    SetTargetObject(target);
}

iGuiMethod::~iGuiMethod() = default;

void iGuiMethod::SetTargetObject(BaseObject* target)
{
    // Records that a target was given and stays set after it dies, so HasTarget can be true while
    // GetTargetObject gives null.
    m_HasTarget = target != nullptr;
    m_TargetNode.reset();
    m_TargetObject.reset();
    if (!target)
        return;
    if (GameNode* node = dynamic_cast<GameNode*>(target))
        m_TargetNode.reset(node);
    else
        m_TargetObject = target->weak_from_this();
}

BaseObject* iGuiMethod::GetTargetObject() const
{
    // The strong pointer ends with this function, so the raw result does not keep the target
    // alive.
    if (SmartPtr<GameNode> node = m_TargetNode.lock())
        return node.get();
    if (std::shared_ptr<BaseObject> object = m_TargetObject.lock())
        return object.get();
    return nullptr;
}

void iGuiMethod::ExecuteMethod(BaseObject* sender)
{
    m_Function(GetTargetObject(), sender);
}

void iGuiMethod::TryExecuteMethod(BaseObject* sender)
{
    if (m_Function)
        ExecuteMethod(sender);
}

void iGuiMethod::TryExecuteMethod(const LuaVar& handler, BaseObject* sender)
{
    if (handler.IsFunction())
        TryExecuteLuaFunc(handler, sender);
    else
        TryExecuteMethod(sender);
}

void iGuiMethod::TryExecuteLuaFunc(const LuaVar& handler, BaseObject* sender)
{
    if (!handler.IsFunction())
        return;
    BaseObject* target = GetTargetObject();
    const std::shared_ptr<LuaState>& state = handler.GetLuaState();
    handler(ScriptValue(state, sender), ScriptValue(state, target));
}
} // namespace TZ2
