#pragma once

#include "modifier/ModifierLuaFunction.h"

namespace TZ2
{
// Waits for as long as a script function says so: it calls the function in
// every update that reaches it and goes on while the result counts as true in
// Lua. Once it does not, all of that update's time passes to the followers.
// Completing the group calls the function once more if the wait has not ended.
class ModifierLuaFunctionDelay : public ModifierLuaFunction
{
public:
    explicit ModifierLuaFunctionDelay(const LuaVar& function);
    ~ModifierLuaFunctionDelay() override;

    int Tick(int ms) override;
};
} // namespace TZ2
