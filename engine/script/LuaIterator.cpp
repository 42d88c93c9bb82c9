/*
 * Steps through a Lua table with lua_next, holding the current pair in LuaVar members and marking
 * the end by clearing the table itself.
 */
#include "script/LuaIterator.h"

namespace TZ2
{
LuaIterator<LuaVar>::LuaIterator(const LuaVar& table)
    : m_Table(table)
    , m_Key(table.GetLuaState())
    , m_Value(table.GetLuaState())
{
    if (!m_Table.IsTable())
    {
        m_Table.AssignNil();
        return;
    }
    ++*this;
}

LuaIterator<LuaVar>& LuaIterator<LuaVar>::operator++()
{
    lua_State* L = m_Table.GetState();
    if (!L || !m_Table.IsTable())
        return *this;
    LuaStackGuard guard(m_Table.GetLuaState());
    m_Table.PushOntoStack();
    m_Key.PushOntoStack();
    if (lua_next(L, -2))
    {
        // lua_next leaves the value above the key, so the value is taken first.
        m_Value.ReferenceFromStack();
        m_Key.ReferenceFromStack();
    }
    else
    {
        m_Table.AssignNil();
        m_Key.AssignNil();
        m_Value.AssignNil();
    }
    return *this;
}

bool LuaIterator<LuaVar>::operator==(const LuaIterator& other) const
{
    const bool ended = IsEnded();
    const bool otherEnded = other.IsEnded();
    // Ended iterators are equal whatever table they walked, so a loop can compare with any ended
    // one.
    if (ended || otherEnded)
        return ended && otherEnded;
    return m_Table == other.m_Table && m_Key == other.m_Key;
}
} // namespace TZ2
