#include "modifier/ModifierLuaFunction.h"

namespace TZ2
{
ModifierLuaFunction::ModifierLuaFunction(const LuaVar& function) : m_Function(function) {}

ModifierLuaFunction::~ModifierLuaFunction() = default;

int ModifierLuaFunction::Tick(int ms)
{
    EndModifier();
    return ms;
}

void ModifierLuaFunction::EndModifier()
{
    if (IsEnded())
        return;
    SetEnded();
    RunFunction();
}

LuaVar ModifierLuaFunction::RunFunction()
{
    // The value call is protected and reports a failure with its traceback.
    if (SmartPtr<GameNode> client = GetClient())
        return m_Function(client->GetLuaTable());
    return m_Function();
}

std::string ModifierLuaFunction::ToString() const
{
    return Modifier::ToString() + m_Function.ToString(std::string()) + "; ";
}
} // namespace TZ2
