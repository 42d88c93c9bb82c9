// The script side of particle effects: the class "tzn.ParticleEffect".
#include <lua.hpp>

#include "sprite/ParticleEffect.h"

namespace TZ2
{
namespace
{
const char* const g_EffectMetatable = "tzn.ParticleEffect";
const char* const g_SpriteMetatable = "tzn.Sprite";
const char* const g_EffectClass = "ParticleEffect";

// Narrows argument 1, the receiver in a colon call, to a particle effect. luaL_argerror does not
// return, so the callers can use the result without a null test.
ParticleEffect* CheckEffect(lua_State* L)
{
    ParticleEffect* effect = dynamic_cast<ParticleEffect*>(checkGameNode(L, 1));
    if (!effect)
        luaL_argerror(L, 1, "not a particle effect");
    return effect;
}
} // namespace

// Native methods; each hands back its last argument.
struct ParticleEffectLua
{
    static int AddInitialTime(lua_State* L)
    {
        ParticleEffect* effect = CheckEffect(L);
        if (lua_gettop(L) != 2)
            luaL_argerror(L, 3, "too many arguments");
        // luaL_checkint raises a Lua error when argument 2 is not a number, so the effect is then
        // left as it was.
        effect->AddInitialTime(luaL_checkint(L, 2));
        return 1;
    }

    static int Play(lua_State* L)
    {
        CheckEffect(L)->Play();
        // In effect:play() the receiver is the only argument, so the effect itself comes back and
        // calls can be chained.
        return 1;
    }

    static int Stop(lua_State* L)
    {
        CheckEffect(L)->Stop();
        return 1;
    }

    static const luaL_Reg s_Methods[];
};

const luaL_Reg ParticleEffectLua::s_Methods[] = {
    {"addInitialTime", AddInitialTime},
    {"play", Play},
    {"start", Play},
    {"stop", Stop},
    {nullptr, nullptr},
};

void ParticleEffect::InitializeEffectLua()
{
    SetupMetatableForObject(g_EffectMetatable, g_SpriteMetatable, nullptr, g_EffectClass, ParticleEffectLua::s_Methods);
}
} // namespace TZ2
