#include "framework/GameNode.h"

namespace TZ2
{
GameNode::GameNode() = default;

GameNode::~GameNode()
{
    // A script may keep the table after the node is gone: without its address
    // every conversion of the table gives null instead of a dangling node.
    if (lua_State* L = m_LuaTable.GetState())
    {
        LuaStackGuard guard(m_LuaTable.GetLuaState());
        m_LuaTable.PushOntoStack();
        if (lua_istable(L, -1))
        {
            lua_pushstring(L, LuaVar::CppField);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
    }
    m_LuaTable.AssignNil();
}

const LuaVar& GameNode::GetLuaTable() const
{
    return m_LuaTable;
}
} // namespace TZ2
