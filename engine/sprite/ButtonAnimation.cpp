/*
 * Extends the sprite's Lua animations with an "enabled" entry that schedules a SetEnabled call on
 * the tree, and returns the last modifier added.
 */
#include <lua.hpp>

#include "core/Keywords.h"
#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "sprite/Button.h"

namespace TZ2
{
std::shared_ptr<Modifier> Button::AddLuaAnimation(std::shared_ptr<AnimTree> tree, lua_State* L, int duration)
{
    std::shared_ptr<Modifier> last = Sprite::AddLuaAnimation(tree, L, duration);
    if (!tree || !L || !lua_istable(L, -1))
        return last;
    // The raw lookup swaps the key for its value, and the pop below leaves the description table
    // on top again.
    lua_pushstring(L, ANIM_ENABLED);
    lua_rawget(L, -2);
    const bool present = !lua_isnil(L, -1);
    const bool enabled = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (present)
    {
        if (std::shared_ptr<Modifier> added =
                tree->AddLuaModifier(this, Animate::Call(this, &Button::SetEnabled, enabled), duration))
            last = added;
    }
    return last;
}
} // namespace TZ2
