/*
 * Adds a text step to the animations a script table can give a label: the sprite reads its own
 * actions from the table first, then the value under the text key becomes a SetText call in the
 * same tree, with the same duration.
 */
#include <lua.hpp>

#include <string>

#include "core/Keywords.h"
#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "sprite/Label.h"

namespace TZ2
{
namespace
{
// The value as Lua's tostring shows the plain kinds.
std::string TextOf(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
    case LUA_TSTRING:
    case LUA_TNUMBER:
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return std::string(text, length);
    }
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    default:
        return lua_typename(L, lua_type(L, index));
    }
}
} // namespace

std::shared_ptr<Modifier> Label::AddLuaAnimation(std::shared_ptr<AnimTree> tree, lua_State* L, int duration)
{
    std::shared_ptr<Modifier> last = Sprite::AddLuaAnimation(tree, L, duration);
    if (!tree || !L || !lua_istable(L, -1))
        return last;
    // The value is copied into a string before the pop, which leaves the table on top again as the
    // caller had it. The raw read runs no metamethod.
    lua_pushstring(L, ANIM_TEXT);
    lua_rawget(L, -2);
    const bool present = !lua_isnil(L, -1);
    const UTF8String text(present ? TextOf(L, -1) : std::string());
    lua_pop(L, 1);
    if (present)
    {
        if (std::shared_ptr<Modifier> added =
                tree->AddLuaModifier(this, Animate::Call(this, &Label::SetText, text), duration))
            last = added;
    }
    return last;
}
} // namespace TZ2
