#pragma once

#include "script/LuaVar.h"

namespace TZ2
{
template <class V>
class LuaIterator;

// Walks the pairs of a table in Lua's order. It stands on the first pair at
// once; once past the last pair its table, key and value are nil.
template <>
class LuaIterator<LuaVar>
{
public:
    explicit LuaIterator(const LuaVar& table);

    LuaIterator& operator++();
    bool operator==(const LuaIterator& other) const;
    bool operator!=(const LuaIterator& other) const { return !(*this == other); }
    bool IsEnded() const { return m_Table.IsNil(); }

    LuaVar m_Table;
    LuaVar m_Key;
    LuaVar m_Value;
};
} // namespace TZ2
