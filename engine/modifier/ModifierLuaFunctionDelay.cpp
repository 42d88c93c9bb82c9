#include "modifier/ModifierLuaFunctionDelay.h"

namespace TZ2
{
ModifierLuaFunctionDelay::ModifierLuaFunctionDelay(const LuaVar& function) : ModifierLuaFunction(function) {}

ModifierLuaFunctionDelay::~ModifierLuaFunctionDelay() = default;

int ModifierLuaFunctionDelay::Tick(int ms)
{
    if (IsEnded())
        return ms;
    // Several results come back as a table, which counts as true.
    if (RunFunction().LuaToBoolean())
        return -1;
    SetEnded();
    return ms;
}
} // namespace TZ2
