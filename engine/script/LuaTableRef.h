#pragma once

#include <string>

#include "script/LuaVar.h"

namespace TZ2
{
// Names the slot table[key]. It holds no copy of the content: every read goes
// to the table again, with metamethods, so a slot sees later changes.
class LuaTableRef
{
public:
    LuaTableRef(const LuaVar& table, const LuaVar& key);
    LuaTableRef(const LuaTableRef& other) = default;
    ~LuaTableRef() = default;

    const LuaVar& GetTable() const { return m_Table; }
    const LuaVar& GetKey() const { return m_Key; }

    // Pushes the slot's current value.
    void PushOntoStack() const;

    bool IsNil() const;
    bool IsTable() const;
    bool IsNumber() const;
    bool IsString() const;
    bool IsFunction() const;
    bool IsCallable() const;

    double AsNumber() const;
    bool AsBoolean() const;
    UTF8String AsString() const;
    operator bool() const;
    operator int() const;
    operator float() const;
    operator std::string() const;

    template <class T>
    bool operator==(const T& value) const
    {
        LuaVar native(m_Table.GetLuaState());
        native = value;
        return LuaVar(*this) == native;
    }

    LuaTableRef& operator=(const LuaVar& value);
    LuaTableRef& operator=(const LuaTableRef& other);
    template <class T>
    LuaTableRef& operator=(const T& value)
    {
        LuaVar native(m_Table.GetLuaState());
        native = value;
        return *this = native;
    }
    // The same for a function object whose signature is named explicitly.
    template <class Signature>
    LuaTableRef& Bind(const std::function<Signature>& function)
    {
        return *this = function;
    }
    LuaTableRef& AssignNil();
    LuaTableRef& AssignNewTable();
    // Stores the value on top of the stack and pops it.
    LuaTableRef& AssignFromStack();
    LuaTableRef& CopyFrom(const LuaVar& source);
    LuaTableRef& MergeTable(const LuaVar& source, bool overwrite, bool deep);

    // Names the other slot from now on; nothing in Lua changes.
    void Reset(const LuaTableRef& other);

    // A nil slot first receives a new table, so writes through two levels work.
    template <class K>
    LuaTableRef operator[](const K& key)
    {
        LuaVar name(m_Table.GetLuaState());
        name = key;
        return Index(name);
    }

    bool IsSameTableRef(const LuaTableRef& other) const;

    template <class... A>
    LuaVar operator()(const A&... arguments) const
    {
        return LuaVar(*this)(arguments...);
    }
    // Method call: the table itself is the first argument.
    template <class... A>
    LuaVar Invoke(const A&... arguments) const
    {
        lua_State* L = m_Table.GetState();
        if (!L)
            return LuaVar();
        const int base = lua_gettop(L);
        LuaStackGuard guard(m_Table.GetLuaState());
        PushOntoStack();
        m_Table.PushOntoStack();
        (LuaVar::PushOntoStack(m_Table.GetLuaState(), arguments), ...);
        return m_Table.CallAndReturn(static_cast<int>(sizeof...(A)) + 1, base);
    }

private:
    LuaTableRef Index(const LuaVar& key);

    LuaVar m_Table;
    LuaVar m_Key;
};

template <class K>
LuaTableRef LuaVar::operator[](const K& key)
{
    if (IsNil())
        AssignNewTable();
    LuaVar name(m_State);
    name = key;
    return LuaTableRef(*this, name);
}

template <class K>
LuaTableRef LuaVar::operator[](const K& key) const
{
    LuaVar name(m_State);
    name = key;
    return LuaTableRef(*this, name);
}
} // namespace TZ2
