/*
 * Stands for one place in a Lua table, given by a table and a key, rather than for a value.
 * Reading goes through PushOntoStack or a LuaVar made from the reference, so it gives what the
 * place holds at that moment. Assigning writes to the table; only Reset makes the reference point
 * elsewhere. The other writing methods store through operator= too.
 */
#include "script/LuaTableRef.h"

#include "script/LuaProtected.h"

namespace TZ2
{
LuaTableRef::LuaTableRef(const LuaVar& table, const LuaVar& key)
    : m_Table(table)
    , m_Key(key)
{
}

void LuaTableRef::PushOntoStack() const
{
    lua_State* L = m_Table.GetState();
    if (!L)
        return;
    m_Table.PushOntoStack();
    LuaVar::PushOntoStack(m_Table.GetLuaState(), m_Key);
    LuaProtected::GetTable(L, -2);
    // The key has already given way to the value, so removing the table leaves exactly one new
    // entry. On a dead state nothing was pushed at all.
    lua_remove(L, -2);
}

bool LuaTableRef::IsNil() const
{
    return LuaVar(*this).IsNil();
}

bool LuaTableRef::IsTable() const
{
    return LuaVar(*this).IsTable();
}

bool LuaTableRef::IsNumber() const
{
    return LuaVar(*this).IsNumber();
}

bool LuaTableRef::IsString() const
{
    return LuaVar(*this).IsString();
}

bool LuaTableRef::IsFunction() const
{
    return LuaVar(*this).IsFunction();
}

bool LuaTableRef::IsCallable() const
{
    return LuaVar(*this).IsCallable();
}

double LuaTableRef::AsNumber() const
{
    return LuaVar(*this).AsNumber();
}

bool LuaTableRef::AsBoolean() const
{
    return LuaVar(*this).AsBoolean();
}

UTF8String LuaTableRef::AsString() const
{
    return LuaVar(*this).AsString();
}

LuaTableRef::operator bool() const
{
    return LuaVar(*this).LuaToBoolean();
}

LuaTableRef::operator int() const
{
    // The cast cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(LuaVar(*this).LuaToNumber());
}

LuaTableRef::operator float() const
{
    return static_cast<float>(LuaVar(*this).LuaToNumber());
}

LuaTableRef::operator std::string() const
{
    return static_cast<std::string>(LuaVar(*this));
}

LuaTableRef& LuaTableRef::operator=(const LuaVar& value)
{
    lua_State* L = m_Table.GetState();
    if (!L)
        return *this;
    LuaStackGuard guard(m_Table.GetLuaState());
    m_Table.PushOntoStack();
    LuaVar::PushOntoStack(m_Table.GetLuaState(), m_Key);
    LuaVar::PushOntoStack(m_Table.GetLuaState(), value);
    LuaProtected::SetTable(L, -3);
    return *this;
}

LuaTableRef& LuaTableRef::operator=(const LuaTableRef& other)
{
    if (this == &other)
        return *this;
    // Stores the other's value here; memberwise copying would make this reference point to the
    // other's place instead.
    return *this = LuaVar(other);
}

LuaTableRef& LuaTableRef::AssignNil()
{
    return *this = LuaVar(m_Table.GetLuaState());
}

LuaTableRef& LuaTableRef::AssignNewTable()
{
    return *this = m_Table.CreateTable();
}

LuaTableRef& LuaTableRef::AssignFromStack()
{
    lua_State* L = m_Table.GetState();
    if (!L)
        return *this;
    LuaVar value(m_Table.GetLuaState());
    value.ReferenceFromStack();
    return *this = value;
}

LuaTableRef& LuaTableRef::CopyFrom(const LuaVar& source)
{
    LuaVar copy(m_Table.GetLuaState());
    copy.CopyFrom(source);
    return *this = copy;
}

LuaTableRef& LuaTableRef::MergeTable(const LuaVar& source, bool overwrite, bool deep)
{
    LuaVar target(*this);
    if (!target.IsTable())
    {
        target = m_Table.CreateTable();
        *this = target;
    }
    // target and the stored value are the same Lua table, so the merge needs no second store.
    target.MergeTable(source, overwrite, deep);
    return *this;
}

void LuaTableRef::Reset(const LuaTableRef& other)
{
    if (this == &other)
        return;
    m_Table = other.m_Table;
    m_Key = other.m_Key;
}

LuaTableRef LuaTableRef::Index(const LuaVar& key)
{
    LuaVar value(*this);
    // Makes chained writes work: if nothing is stored at this place, a new table is put there
    // first and the key then refers into it. Other values that are no table stay as they are.
    if (value.IsNil() && m_Table.GetState())
    {
        value = m_Table.CreateTable();
        *this = value;
    }
    return LuaTableRef(value, key);
}

bool LuaTableRef::IsSameTableRef(const LuaTableRef& other) const
{
    const bool nil = IsNil();
    const bool otherNil = other.IsNil();
    // Two nil places count as the same even in different tables; otherwise table and key decide,
    // so equal values under different keys differ.
    if (nil || otherNil)
        return nil && otherNil;
    return m_Table == other.m_Table && m_Key == other.m_Key;
}
} // namespace TZ2
