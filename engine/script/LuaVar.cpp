/*
 * Keeps a Lua value alive from C++ by holding a registry reference next to the interpreter it
 * belongs to, and converts, compares, walks, copies and calls that value. Work passes through the
 * Lua stack: a method pushes the referenced value, operates on it, and either pops it or takes the
 * result back with ReferenceFromStack. A negative reference means nil and needs no registry slot,
 * while a weak value sits in a shared weak table keyed by the variable's own address. Most
 * operations check GetState first, and without an interpreter they do nothing or return a nil or
 * empty result. Field access and comparison go through LuaProtected, and calls go through
 * lua_pcall in CallAndReturn.
 */
#include "script/LuaVar.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/ScriptObjects.h"
#include "core/Utils.h"
#include "node/GameNode.h"
#include "script/LuaErrorReport.h"
#include "script/LuaProtected.h"

namespace TZ2
{
// Field of a table in which GetObjectAddress looks for the address of the native object.
const char* const LuaVar::CppField = "__cpp";
const char* const LuaVar::GettersField = "__getters";
const char* const LuaVar::SettersField = "__setters";

// Only records where the value lies. A negative index is resolved against the top of the stack
// when a LuaVar is built from this, so pushes in between change what it names.
from_stack::from_stack(const std::shared_ptr<LuaState>& state, int index)
    : m_State(state)
    , m_Index(index)
{
}

from_stack::from_stack(LuaState* state, int index)
    : m_State(state ? state->shared_this<LuaState>() : std::shared_ptr<LuaState>())
    , m_Index(index)
{
}

from_stack::from_stack(lua_State* state, int index)
    : m_State(LuaState::Create(state))
    , m_Index(index)
{
}

namespace
{
// A copy of the value at `index` converted to text the way Lua does ("%.14g"
// for numbers), without touching the original slot.
bool ReadText(lua_State* L, int index, std::string& out)
{
    // The type is tested first because lua_tolstring gives null for other types. On false, out
    // keeps its old content and nothing has been pushed.
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return false;
    // lua_tolstring turns a number into a string in place. Doing that to a key in the middle of a
    // lua_next walk would confuse the walk, hence the copy.
    lua_pushvalue(L, index);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    out.assign(text, length);
    lua_pop(L, 1);
    return true;
}

std::string Format(const char* format, double value)
{
    // Large enough for "%lf" of the biggest double: 309 digits, a point, 6 decimals and a sign
    // make 317 characters plus the terminator.
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}
} // namespace

LuaVar::LuaVar(const std::shared_ptr<LuaState>& state)
    : m_State(state)
    , m_Ref(LUA_REFNIL)
{
}

LuaVar::LuaVar(lua_State* state)
    : m_State(LuaState::Create(state))
{
}

// The copy takes a registry slot of its own, so either variable can be released without affecting
// the other. Both still name the same Lua object; CopyFrom is the one that duplicates content.
LuaVar::LuaVar(const LuaVar& other)
    : m_State(other.m_State)
{
    if (lua_State* L = GetState())
    {
        other.PushOntoStack();
        Reference(L);
    }
}

// Reads the slot once, now. Later changes of the slot do not reach this variable, unlike the
// LuaTableRef it came from.
LuaVar::LuaVar(const LuaTableRef& slot)
    : m_State(slot.GetTable().GetLuaState())
{
    if (lua_State* L = GetState())
    {
        slot.PushOntoStack();
        Reference(L);
    }
}

// Takes the value off the stack, so values above it move down by one.
LuaVar::LuaVar(const from_stack& slot)
    : m_State(slot.m_State)
{
    lua_State* L = GetState();
    if (!L)
        return;
    const int top = lua_gettop(L);
    // Turns a relative index into an absolute one: with 3 values on the stack, -1 becomes 3 and -3
    // becomes 1. Index 0, positions past the top and pseudo-indices fall outside 1..top and give
    // nil.
    const int index = slot.m_Index < 0 ? top + slot.m_Index + 1 : slot.m_Index;
    if (index < 1 || index > top)
    {
        m_Ref = LUA_REFNIL;
        return;
    }
    ReferenceFromStack(index);
}

LuaVar::~LuaVar()
{
    UnrefReference();
}

void LuaVar::Reference(lua_State* L)
{
    // luaL_ref pops the value. For nil it returns LUA_REFNIL without using a slot, which is why a
    // negative m_Ref reads as nil elsewhere.
    m_Ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

lua_State* LuaVar::GetState() const
{
    // Null both without a LuaState and when the LuaState has no handle, so callers need a single
    // test for either case.
    return m_State ? m_State->GetHandle() : nullptr;
}

LuaVar LuaVar::GetNilRef() const
{
    return LuaVar(m_State);
}

// Afterwards this variable belongs to the interpreter of the other one. The exception is a source
// without an interpreter, which leaves this one nil in its own.
LuaVar& LuaVar::operator=(const LuaVar& other)
{
    if (this == &other)
        return *this;
    lua_State* source = other.GetState();
    if (!source)
    {
        if (GetState() && !IsNil())
            AssignNil();
        return *this;
    }
    if (m_State != other.m_State)
    {
        // The old reference number is meaningful only in the old interpreter's registry, so it has
        // to be released before m_State changes.
        UnrefReference();
        m_State = other.m_State;
    }
    // The new value is on the stack before the old hold is given up, so it stays reachable even if
    // that hold was what kept it alive.
    other.PushOntoStack();
    // Must precede reading m_Ref: for a weak value this resets it to LUA_NOREF, so the marker 0 is
    // not handed to luaL_unref as if it were a slot.
    DropWeak();
    const int old = m_Ref;
    Reference(source);
    if (old >= 0)
        luaL_unref(source, LUA_REGISTRYINDEX, old);
    return *this;
}

LuaVar& LuaVar::operator=(const LuaTableRef& slot)
{
    return *this = LuaVar(slot);
}

// The interpreter is kept, so the variable can still receive values or a new table afterwards.
void LuaVar::AssignNil()
{
    UnrefReference();
    m_Ref = LUA_REFNIL;
}

// The previous table is only let go, not emptied; other references to it keep their content.
void LuaVar::AssignNewTable()
{
    if (lua_State* L = GetState())
    {
        lua_newtable(L);
        ReferenceFromStack();
    }
}

void LuaVar::ResetState(const std::shared_ptr<LuaState>& state)
{
    // Released first, while m_State still leads to the registry that holds the reference.
    UnrefReference();
    m_State = state;
}

// Pops the top value and makes it the content of this variable. DropWeak pushes and pops in
// balance, so the value is on top again when Reference takes it.
void LuaVar::ReferenceFromStack()
{
    lua_State* L = GetState();
    if (!L)
        return;
    DropWeak();
    const int old = m_Ref;
    Reference(L);
    if (old >= 0)
        luaL_unref(L, LUA_REGISTRYINDEX, old);
}

void LuaVar::ReferenceFromStack(int index)
{
    lua_State* L = GetState();
    if (!L)
        return;
    lua_pushvalue(L, index);
    // The pushed copy shifts relative indices by one: a value at -2 is at -3 after the push.
    // Positive indices count from the bottom and stay as they are.
    lua_remove(L, index < 0 ? index - 1 : index);
    ReferenceFromStack();
}

// Ends in LUA_NOREF, so calling it twice is harmless. If the interpreter has no handle any more,
// the number is just forgotten, since there is no registry left to return it to.
void LuaVar::UnrefReference()
{
    DropWeak();
    if (m_Ref >= 0)
    {
        if (lua_State* L = GetState())
            luaL_unref(L, LUA_REGISTRYINDEX, m_Ref);
    }
    m_Ref = LUA_NOREF;
}

// Pushes exactly one value when there is an interpreter and nothing when there is none. Callers
// that pop afterwards therefore test GetState first.
void LuaVar::PushOntoStack() const
{
    lua_State* L = GetState();
    if (!L)
        return;
    if (m_Ref >= 0)
        PushReferenced(L);
    else
        lua_pushnil(L);
}

namespace
{
const char* const WEAK_VALUES = "tzn.weakvalues";

// Leaves the table on the stack for the caller to remove. It is created on first use, with a
// metatable whose "__mode" of "v" lets the collector drop values that nothing else holds.
void PushWeakValues(lua_State* L)
{
    lua_pushstring(L, WEAK_VALUES);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, "v");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pushstring(L, WEAK_VALUES);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Registry references start at 1; 0 marks a value held weakly.
const int WEAK_REF = 0;
} // namespace

void LuaVar::PushReferenced(lua_State* L) const
{
    if (!m_Weak)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_Ref);
        return;
    }
    PushWeakValues(L);
    // The variable's address is the key, so an entry belongs to this one object and has to be
    // removed by DropWeak before the object goes away.
    lua_pushlightuserdata(L, const_cast<LuaVar*>(this));
    lua_rawget(L, -2);
    // Removes the weak table from below the result, leaving one value. That value is nil if the
    // collector has already dropped it.
    lua_remove(L, -2);
}

// Gives up a weak hold and erases its entry; a strong variable is left untouched. The fields are
// reset before the interpreter is tested, so the variable is no longer marked weak even when no
// table can be reached.
void LuaVar::DropWeak()
{
    if (!m_Weak)
        return;
    m_Weak = false;
    m_Ref = LUA_NOREF;
    lua_State* L = GetState();
    if (!L)
        return;
    PushWeakValues(L);
    lua_pushlightuserdata(L, this);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void LuaVar::SetWeak(bool weak)
{
    lua_State* L = GetState();
    if (!L || weak == m_Weak)
        return;
    if (!weak)
    {
        // Pushed before DropWeak erases the entry, because the stack may then be the only place
        // that holds the value. If it was already collected, nil is pushed and Reference yields
        // LUA_REFNIL.
        PushOntoStack();
        DropWeak();
        Reference(L);
        return;
    }
    // Nil has no slot to give up, so the variable stays as it is and m_Weak remains false.
    if (m_Ref < 0)
        return;
    // The weak entry is written before the strong reference is released, since the value is
    // fetched through m_Ref.
    PushWeakValues(L);
    lua_pushlightuserdata(L, this);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_Ref);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    luaL_unref(L, LUA_REGISTRYINDEX, m_Ref);
    m_Ref = WEAK_REF;
    m_Weak = true;
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, const char* value)
{
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return;
    if (value)
        lua_pushstring(L, value);
    else
        lua_pushnil(L);
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, char* value)
{
    PushOntoStack(state, static_cast<const char*>(value));
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, const std::string& value)
{
    if (lua_State* L = StaticGetState(state.get()))
        lua_pushstring(L, value.c_str());
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, const UTF8String& value)
{
    if (lua_State* L = StaticGetState(state.get()))
        lua_pushstring(L, value.c_str());
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, int value)
{
    if (lua_State* L = StaticGetState(state.get()))
        lua_pushnumber(L, value);
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, float value)
{
    if (lua_State* L = StaticGetState(state.get()))
        lua_pushnumber(L, value);
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, double value)
{
    if (lua_State* L = StaticGetState(state.get()))
        lua_pushnumber(L, value);
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, bool value)
{
    if (lua_State* L = StaticGetState(state.get()))
        lua_pushboolean(L, value ? 1 : 0);
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, void* value)
{
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return;
    // A null pointer arrives in Lua as nil, so a script can test it with a plain condition; light
    // userdata holding null would count as true.
    if (value)
        lua_pushlightuserdata(L, value);
    else
        lua_pushnil(L);
}

// An object is represented in Lua by its table. Through PushNative, an object whose table lives in
// another interpreter arrives as nil.
void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, const LuaObject* object)
{
    if (object)
        PushNative(state, object->GetLuaTable());
    else if (lua_State* L = StaticGetState(state.get()))
        lua_pushnil(L);
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, const LuaTableRef& slot)
{
    PushNative(state, LuaVar(slot));
}

void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, const LuaVar& value)
{
    PushNative(state, value);
}

void LuaVar::PushNative(const std::shared_ptr<LuaState>& state, const LuaVar& value)
{
    // A value of another interpreter (or a dead one) means nothing here.
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return;
    // One value is pushed in either case, so argument counts and relative indices in the callers
    // stay right.
    if (value.GetState() == L)
        value.PushOntoStack();
    else
        lua_pushnil(L);
}

// LUATYPE_NONE means there is no interpreter, LUATYPE_NIL an empty variable or a weak value that
// was collected. The cast relies on eLuaType using the numbers of lua_type.
eLuaType LuaVar::GetLuaType() const
{
    lua_State* L = GetState();
    if (!L)
        return LUATYPE_NONE;
    if (m_Ref < 0)
        return LUATYPE_NIL;
    PushReferenced(L);
    const int type = lua_type(L, -1);
    lua_pop(L, 1);
    return static_cast<eLuaType>(type);
}

std::string LuaVar::GetTypeString() const
{
    return LuaState::GetTypeString(GetLuaType());
}

bool LuaVar::IsNil() const
{
    // The last test matters for weak values: their m_Ref is 0, not negative, even after the
    // collector has dropped the value.
    return !GetState() || m_Ref < 0 || GetLuaType() == LUATYPE_NIL;
}

bool LuaVar::IsBoolean() const
{
    return GetLuaType() == LUATYPE_BOOLEAN;
}

bool LuaVar::IsNumber() const
{
    return GetLuaType() == LUATYPE_NUMBER;
}

bool LuaVar::IsString() const
{
    return GetLuaType() == LUATYPE_STRING;
}

bool LuaVar::IsTable() const
{
    return GetLuaType() == LUATYPE_TABLE;
}

bool LuaVar::IsFunction() const
{
    return GetLuaType() == LUATYPE_FUNCTION;
}

bool LuaVar::IsCFunction() const
{
    lua_State* L = GetState();
    if (!L || !IsFunction())
        return false;
    PushOntoStack();
    const bool native = lua_iscfunction(L, -1) != 0;
    lua_pop(L, 1);
    return native;
}

bool LuaVar::IsLuaFunction() const
{
    return IsFunction() && !IsCFunction();
}

bool LuaVar::IsLightUserData() const
{
    return GetLuaType() == LUATYPE_LIGHTUSERDATA;
}

// True for functions and for tables whose metatable leads to one through "__call", following the
// chain when "__call" is itself a table.
bool LuaVar::IsCallable() const
{
    if (IsFunction())
        return true;
    if (!IsTable())
        return false;
    LuaVar metatable = GetMetatable();
    if (!metatable.IsTable())
        return false;
    lua_State* L = GetState();
    metatable.PushOntoStack();
    lua_pushstring(L, "__call");
    // A raw read, as Lua itself looks up metamethods: an "__index" on the metatable does not
    // count.
    lua_rawget(L, -2);
    LuaVar call(m_State);
    call.ReferenceFromStack();
    lua_pop(L, 1);
    // A table calling itself through "__call" is callable by that function alone.
    return call != *this && call.IsCallable();
}

bool LuaVar::HasMetatable() const
{
    lua_State* L = GetState();
    if (!L)
        return false;
    LuaStackGuard guard(m_State);
    PushOntoStack();
    return lua_getmetatable(L, -1) != 0;
}

int LuaVar::GetLength() const
{
    lua_State* L = GetState();
    if (!L)
        return 0;
    PushOntoStack();
    // lua_objlen ignores "__len". It gives bytes for a string and a border for a table, so a table
    // with holes may report less than its highest index.
    const int length = static_cast<int>(lua_objlen(L, -1));
    lua_pop(L, 1);
    return length;
}

LuaVar::operator bool() const
{
    return LuaToBoolean();
}

LuaVar::operator double() const
{
    return LuaToNumber();
}

LuaVar::operator UTF8String() const
{
    return LuaToString();
}

LuaVar::operator std::string() const
{
    lua_State* L = GetState();
    std::string text;
    if (!L)
        return text;
    PushOntoStack();
    ReadText(L, -1, text);
    lua_pop(L, 1);
    return text;
}

// Lua's own conversion: the string "12" gives 12, while booleans, tables and unreadable text give
// 0. AsNumber differs in turning true into 1.
double LuaVar::LuaToNumber() const
{
    lua_State* L = GetState();
    if (!L)
        return 0.0;
    PushOntoStack();
    const double number = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return number;
}

// Lua's own truth: only nil and false are false, so 0 and the string "false" are true here.
// AsBoolean judges both as false.
bool LuaVar::LuaToBoolean() const
{
    lua_State* L = GetState();
    if (!L)
        return false;
    PushOntoStack();
    const bool truth = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return truth;
}

UTF8String LuaVar::LuaToString() const
{
    return UTF8String(static_cast<std::string>(*this));
}

// Numbers are written with six decimals, so 1.5 becomes "1.500000" where LuaToString gives "1.5".
// Booleans become words, and nil, tables and functions give an empty string.
UTF8String LuaVar::AsString() const
{
    lua_State* L = GetState();
    if (!L)
        return UTF8String();
    PushOntoStack();
    std::string text;
    switch (lua_type(L, -1))
    {
    case LUA_TNUMBER:
        text = Format("%lf", lua_tonumber(L, -1));
        break;
    case LUA_TSTRING:
        ReadText(L, -1, text);
        break;
    case LUA_TBOOLEAN:
        text = lua_toboolean(L, -1) ? "true" : "false";
        break;
    default:
        break;
    }
    lua_pop(L, 1);
    return UTF8String(text);
}

// Accepts more than LuaToNumber: booleans count as 1 or 0, and strings are read by
// Utils::ParseDouble instead of Lua's conversion.
double LuaVar::AsNumber() const
{
    lua_State* L = GetState();
    if (!L)
        return 0.0;
    PushOntoStack();
    double number = 0.0;
    switch (lua_type(L, -1))
    {
    case LUA_TNUMBER:
        number = lua_tonumber(L, -1);
        break;
    case LUA_TSTRING:
    {
        std::string text;
        ReadText(L, -1, text);
        number = Utils::ParseDouble(text);
        break;
    }
    case LUA_TBOOLEAN:
        number = lua_toboolean(L, -1) ? 1.0 : 0.0;
        break;
    default:
        break;
    }
    lua_pop(L, 1);
    return number;
}

bool LuaVar::AsBoolean() const
{
    lua_State* L = GetState();
    if (!L)
        return false;
    PushOntoStack();
    bool truth = false;
    switch (lua_type(L, -1))
    {
    case LUA_TNUMBER:
        truth = lua_tonumber(L, -1) != 0.0;
        break;
    case LUA_TSTRING:
    {
        std::string text;
        ReadText(L, -1, text);
        // Exact comparison: "True", "1" and "yes" are false.
        truth = text == "true";
        break;
    }
    case LUA_TBOOLEAN:
        truth = lua_toboolean(L, -1) != 0;
        break;
    default:
        break;
    }
    lua_pop(L, 1);
    return truth;
}

// The Query family tests the exact Lua type and converts nothing between types. On a mismatch it
// returns false and leaves out alone, so a caller can preset a default there.
template <>
bool LuaVar::Query<bool>(bool& out) const
{
    if (!IsBoolean())
        return false;
    out = LuaToBoolean();
    return true;
}

template <>
bool LuaVar::Query<int>(int& out) const
{
    if (!IsNumber())
        return false;
    // The fraction is cut off towards zero, so 2.9 gives 2 and -2.9 gives -2. A numeric string
    // such as "5" was already turned away above.
    out = static_cast<int>(LuaToNumber());
    return true;
}

template <>
bool LuaVar::Query<unsigned int>(unsigned int& out) const
{
    if (!IsNumber())
        return false;
    // Going through long long gives negative numbers a defined result: -1 becomes 4294967295 with
    // a 32-bit unsigned int. A direct cast of a negative double would be undefined.
    out = static_cast<unsigned int>(static_cast<long long>(LuaToNumber()));
    return true;
}

template <>
bool LuaVar::Query<float>(float& out) const
{
    if (!IsNumber())
        return false;
    out = static_cast<float>(LuaToNumber());
    return true;
}

template <>
bool LuaVar::Query<std::string>(std::string& out) const
{
    if (!IsString())
        return false;
    out = static_cast<std::string>(*this);
    return true;
}

template <>
bool LuaVar::Query<UTF8String>(UTF8String& out) const
{
    if (!IsString())
        return false;
    out = LuaToString();
    return true;
}

template <>
bool LuaVar::Query<LuaVar>(LuaVar& out) const
{
    // Only tables are accepted; numbers, strings and functions give false although a LuaVar could
    // hold them.
    if (!IsTable())
        return false;
    out = *this;
    return true;
}

// Accepts either a userdata or a table carrying one in CppField. The flag found separates a stored
// null pointer from no pointer at all, since both return null; fromTable is set for a table even
// when its field holds no address.
void* LuaVar::GetObjectAddress(bool lightOnly, bool& fromTable, bool& found) const
{
    fromTable = false;
    found = false;
    lua_State* L = GetState();
    if (!L)
        return nullptr;
    LuaStackGuard guard(m_State);
    PushOntoStack();
    if (lua_type(L, -1) == LUA_TTABLE)
    {
        fromTable = true;
        LuaProtected::GetField(L, -1, CppField);
    }
    const int type = lua_type(L, -1);
    // With lightOnly, full userdata is refused, because lua_touserdata then gives the address of
    // Lua's memory block and not a pointer that was stored as such.
    if (type == LUA_TLIGHTUSERDATA || (!lightOnly && type == LUA_TUSERDATA))
    {
        found = true;
        return lua_touserdata(L, -1);
    }
    return nullptr;
}

BaseObject* LuaVar::ObjectFromAddress(void* address)
{
    return ScriptObjects::FindObject(address);
}

// Returns nil for a missing field. A key that belongs to another interpreter is pushed as nil by
// PushNative.
LuaVar LuaVar::GetField(const LuaVar& key) const
{
    lua_State* L = GetState();
    LuaVar result(m_State);
    if (!L)
        return result;
    LuaStackGuard guard(m_State);
    PushOntoStack();
    PushNative(m_State, key);
    // The table lies below the key, hence -2. The result ends on top, where ReferenceFromStack
    // picks it up.
    LuaProtected::GetTable(L, -2);
    result.ReferenceFromStack();
    return result;
}

void LuaVar::SetField(const LuaVar& key, const LuaVar& value)
{
    lua_State* L = GetState();
    if (!L)
        return;
    LuaStackGuard guard(m_State);
    PushOntoStack();
    PushNative(m_State, key);
    PushNative(m_State, value);
    LuaProtected::SetTable(L, -3);
}

// The whole key is tried first, so a field whose name really contains '|' wins. Then the pieces
// are tried from left to right and the first that is not nil is returned; a stored false counts as
// found.
LuaVar LuaVar::QueryVar(const std::string& key) const
{
    LuaVar value = GetField(Var(m_State, key));
    if (!value.IsNil() || key.find('|') == std::string::npos)
        return value;
    size_t start = 0;
    while (start <= key.size())
    {
        size_t end = key.find('|', start);
        if (end == std::string::npos)
            end = key.size();
        // Empty pieces are skipped. For "a||b" the pieces start at 0, 2 and 3: "a" is looked up,
        // the empty one is passed over, then "b".
        if (end > start)
        {
            value = GetField(Var(m_State, key.substr(start, end - start)));
            if (!value.IsNil())
                return value;
        }
        // For the last piece end equals the key size, so start becomes size + 1 and the loop
        // stops.
        start = end + 1;
    }
    return value;
}

LuaVar LuaVar::QueryVar(int index) const
{
    return GetField(Var(m_State, index));
}

// Returns the zero-based position of the option equal to this string, compared exactly, or -1. A
// negative count means the list is ended by a null pointer; a null entry also ends a counted list
// early.
int LuaVar::CheckOption(const char** options, int count) const
{
    if (!IsString() || !options)
        return -1;
    const std::string text = *this;
    for (int i = 0; (count < 0 || i < count) && options[i]; ++i)
    {
        if (text == options[i])
            return i;
    }
    return -1;
}

int LuaVar::CheckOption(const std::string& key, const char** options, int count) const
{
    // The key may list alternatives separated by '|', as QueryVar allows.
    return QueryVar(key).CheckOption(options, count);
}

LuaVar LuaVar::CreateTable() const
{
    LuaVar table(m_State);
    table.AssignNewTable();
    return table;
}

LuaIterator<LuaVar> LuaVar::end() const
{
    return LuaIterator<LuaVar>(LuaVar(m_State));
}

// The source tables a walk is inside of, with what stands for each on the
// other side: the table it is merged into or copied to; nothing when printing.
// Tables reached again off that path are walked again, as they always were.
struct LuaVar::Visited
{
    std::map<const void*, LuaVar> tables;
};

// Identity of a table for the Visited map, or null for other types. It is comparable only while
// the table is alive, because Lua may reuse the address afterwards.
const void* LuaVar::TableAddress() const
{
    lua_State* L = GetState();
    if (!L)
        return nullptr;
    LuaStackGuard guard(m_State);
    PushOntoStack();
    return lua_istable(L, -1) ? lua_topointer(L, -1) : nullptr;
}

void LuaVar::MergeTable(const LuaVar& source, bool overwrite, bool deep)
{
    // The shallow form stores nested tables by reference, so both sides share them afterwards.
    // Without overwrite only fields that are nil here are filled; a stored false is kept.
    if (!deep)
    {
        for (LuaIterator<LuaVar> it(source); !it.IsEnded(); ++it)
        {
            if (overwrite || GetField(it.m_Key).IsNil())
                SetField(it.m_Key, it.m_Value);
        }
        return;
    }
    Visited visited;
    // The source itself is already on the path, so a field that refers back to it resolves to this
    // table.
    visited.tables[source.TableAddress()] = *this;
    MergeTable(source, overwrite, visited);
}

void LuaVar::MergeTable(const LuaVar& source, bool overwrite, Visited& visited)
{
    for (LuaIterator<LuaVar> it(source); !it.IsEnded(); ++it)
    {
        if (it.m_Value.IsTable())
        {
            // A table that holds itself is merged once; its slot then refers to
            // the table it goes into, as the source refers back to itself.
            const auto seen = visited.tables.find(it.m_Value.TableAddress());
            if (seen != visited.tables.end())
            {
                if (!GetField(it.m_Key).IsTable())
                    SetField(it.m_Key, seen->second);
                continue;
            }
            // A table already in the slot is merged into, keeping its other fields. Anything else
            // there gives way to a new table, whatever overwrite says.
            LuaVar target = GetField(it.m_Key);
            if (!target.IsTable())
            {
                target = CreateTable();
                SetField(it.m_Key, target);
            }
            const void* address = it.m_Value.TableAddress();
            visited.tables[address] = target;
            target.MergeTable(it.m_Value, overwrite, visited);
            // Taken off the path again, so the same table under a sibling key is merged there too
            // instead of being mistaken for a cycle.
            visited.tables.erase(address);
        }
        else if (overwrite || GetField(it.m_Key).IsNil())
        {
            SetField(it.m_Key, it.m_Value);
        }
    }
}

void LuaVar::MergeMetatable(const LuaVar& source)
{
    AddNewMetatable().MergeTable(source, true, false);
}

void LuaVar::CopyFrom(const LuaVar& source)
{
    Visited visited;
    CopyFrom(source, visited);
}

// Rebuilds the value inside this variable's interpreter, so the source may belong to another one.
// Table copies start from a new table and get no metatable.
void LuaVar::CopyFrom(const LuaVar& source, Visited& visited)
{
    lua_State* L = GetState();
    lua_State* from = source.GetState();
    if (!L)
        return;
    switch (source.GetLuaType())
    {
    case LUATYPE_NONE:
    case LUATYPE_NIL:
        AssignNil();
        break;
    case LUATYPE_BOOLEAN:
        *this = source.LuaToBoolean();
        break;
    case LUATYPE_NUMBER:
        *this = source.LuaToNumber();
        break;
    case LUATYPE_STRING:
    {
        std::string text;
        source.PushOntoStack();
        ReadText(from, -1, text);
        lua_pop(from, 1);
        // Pushed with its length, so zero bytes inside the text survive the copy.
        lua_pushlstring(L, text.data(), text.size());
        ReferenceFromStack();
        break;
    }
    case LUATYPE_LIGHTUSERDATA:
    {
        source.PushOntoStack();
        void* address = lua_touserdata(from, -1);
        lua_pop(from, 1);
        lua_pushlightuserdata(L, address);
        ReferenceFromStack();
        break;
    }
    case LUATYPE_TABLE:
    {
        // A table that holds itself refers to its own copy.
        const void* address = source.TableAddress();
        const auto seen = visited.tables.find(address);
        if (seen != visited.tables.end())
        {
            *this = seen->second;
            break;
        }
        LuaVar table = CreateTable();
        // Registered before the walk, so a field that leads back to this source finds the
        // unfinished copy instead of recursing without end.
        visited.tables[address] = table;
        for (LuaIterator<LuaVar> it(source); !it.IsEnded(); ++it)
        {
            // Keys are copied as well as values, because a table used as a key belongs to the
            // source's interpreter too.
            LuaVar key(m_State);
            LuaVar value(m_State);
            key.CopyFrom(it.m_Key, visited);
            value.CopyFrom(it.m_Value, visited);
            table.SetField(key, value);
        }
        // Only the current path is remembered: a table held under two sibling keys becomes two
        // separate copies.
        visited.tables.erase(address);
        *this = table;
        break;
    }
    case LUATYPE_FUNCTION:
    {
        // The target keeps what it had. Inside a table the target is a fresh nil, so a field with
        // a native function is absent from the copy.
        if (source.IsCFunction())
            break;
        LuaStackGuard guard(source.GetLuaState());
        LuaFunctionBuffer buffer;
        if (buffer.Read(source) == 0)
            *this = buffer.Load(m_State, "LuaFunctionBuffer");
        break;
    }
    default:
        // Native functions, full userdata and threads cannot be copied.
        break;
    }
}

LuaVar LuaVar::GetMetatable() const
{
    lua_State* L = GetState();
    LuaVar metatable(m_State);
    if (!L)
        return metatable;
    LuaStackGuard guard(m_State);
    PushOntoStack();
    // lua_getmetatable pushes nothing when there is no metatable, so the reference may be taken
    // only on success; otherwise the result stays nil.
    if (lua_getmetatable(L, -1))
        metatable.ReferenceFromStack();
    return metatable;
}

void LuaVar::SetMetatable(const LuaVar& metatable)
{
    lua_State* L = GetState();
    if (!L)
        return;
    LuaStackGuard guard(m_State);
    PushOntoStack();
    const int type = lua_type(L, -1);
    // Other types share one metatable per type; setting it here would change them all.
    if (type != LUA_TTABLE && type != LUA_TUSERDATA)
        return;
    PushNative(m_State, metatable);
    // lua_setmetatable takes only a table or nil, and nil removes the current metatable.
    if (!lua_istable(L, -1) && !lua_isnil(L, -1))
        return;
    lua_setmetatable(L, -2);
}

// Returns the existing metatable if there is one. Tables that share it see what is then written
// into it.
LuaVar LuaVar::AddNewMetatable()
{
    LuaVar metatable = GetMetatable();
    if (metatable.IsNil())
    {
        metatable = CreateTable();
        SetMetatable(metatable);
    }
    return metatable;
}

bool LuaVar::operator==(const LuaVar& other) const
{
    lua_State* L = GetState();
    // Values of different interpreters cannot be compared, but nil equals nil everywhere,
    // including in a variable without an interpreter.
    if (!L || other.GetState() != L)
        return IsNil() && other.IsNil();
    LuaStackGuard guard(m_State);
    PushOntoStack();
    other.PushOntoStack();
    return LuaProtected::Equal(L, -2, -1);
}

// Expects the function and then its arguments on top of the stack, with base being the height
// before the function was pushed. With base 5 and two arguments the function is at 6 and the top
// at 8, so handler is 6 and the function moves up to 7.
LuaVar LuaVar::CallAndReturn(int argumentCount, int base) const
{
    lua_State* L = GetState();
    if (!L)
        return LuaVar();
    // The handler sits below the function, so the error comes back with the
    // traceback of where it was raised. The caller only sees nil; the report
    // goes to the diagnostic output, once, here.
    const int handler = lua_gettop(L) - argumentCount;
    lua_pushcfunction(L, LuaErrorReport::MessageHandler);
    lua_insert(L, handler);
    if (lua_pcall(L, argumentCount, LUA_MULTRET, handler) != 0)
    {
        LuaErrorReport::Report(LuaErrorReport::PopError(L));
        lua_remove(L, handler);
        return LuaVar(m_State);
    }
    // Must happen before the results are counted. It also shifts them down so that they start at
    // base + 1, where HandleReturnValues expects them.
    lua_remove(L, handler);
    return HandleReturnValues(m_State, base);
}

LuaVar LuaVar::HandleReturnValues(const std::shared_ptr<LuaState>& state, int base)
{
    LuaVar result(state);
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return result;
    // What lies above base is taken as results: none gives nil, one is returned as it is, and
    // several are packed into an array. With base 5 and top 8, slots 6 to 8 become elements 1 to
    // 3.
    const int count = lua_gettop(L) - base;
    if (count == 1)
    {
        result.ReferenceFromStack();
    }
    else if (count > 1)
    {
        lua_createtable(L, count, 0);
        for (int i = 1; i <= count; ++i)
        {
            // base + i is an absolute index, so the new table on top does not disturb it. A nil
            // result leaves a hole in the array.
            lua_pushvalue(L, base + i);
            lua_rawseti(L, -2, i);
        }
        result.ReferenceFromStack();
        lua_settop(L, base);
    }
    return result;
}

LuaVar LuaVar::RunFromString(const std::string& code) const
{
    if (!GetState())
        return LuaVar();
    (*m_State)["_this"] = *this;
    // The code becomes the body of a function whose self is this value. It follows the header
    // without a line break, so line numbers in messages match the code as passed in. The global
    // _this only carries the value across and is cleared before the code runs; what the code
    // returns is passed back.
    const std::string text = "local _wrapper_func = function(self)\t" + code +
                             "\t\t\t\t\t\t\tend\t\t\t\t\t\t\t\t\tlocal _this = _G._this;\t\t\t\t_G._this = nil;"
                             "\t\t\t\t\t\treturn _wrapper_func(_this)\t\t\t";
    return m_State->RunFromString(text, LuaState::NOT_RELOADABLE);
}

std::string LuaVar::ToString(const std::string& indent) const
{
    Visited visited;
    return ToString(indent, visited);
}

std::string LuaVar::ToString(const std::string& indent, Visited& visited) const
{
    lua_State* L = GetState();
    switch (GetLuaType())
    {
    case LUATYPE_BOOLEAN:
        return LuaToBoolean() ? "true" : "false";
    case LUATYPE_NUMBER:
        // Six significant digits, meant for reading and not for restoring the value: 1234567
        // prints as 1.23457e+06.
        return Format("%lg", LuaToNumber());
    case LUATYPE_STRING:
        return "\"" + static_cast<std::string>(*this) + "\"";
    case LUATYPE_TABLE:
    {
        // A table reached twice side by side prints twice; one that holds
        // itself prints a mark.
        const void* address = TableAddress();
        // Only the key matters when printing; emplace fails when the address is already on the
        // current path.
        if (!visited.tables.emplace(address, LuaVar()).second)
            return "<cycle>";
        // The opening brace gets no indent, since it follows "key = " on the same line; only the
        // fields and the closing brace do. A table {5} with an empty indent prints as a brace, a
        // line with a tab and "1 = 5", and a brace.
        const std::string inner = indent + "\t";
        std::string text = "{\n";
        for (LuaIterator<LuaVar> it(*this); !it.IsEnded(); ++it)
            text += inner + it.m_Key.ToString(inner, visited) + " = " + it.m_Value.ToString(inner, visited) + "\n";
        visited.tables.erase(address);
        return text + indent + "}";
    }
    case LUATYPE_FUNCTION:
    {
        if (IsCFunction())
            return "<C function>";
        std::string text = "<Lua function>";
        LuaStackGuard guard(m_State);
        PushOntoStack();
        lua_Debug info;
        // The '>' makes lua_getinfo take the function from the top of the stack and pop it.
        if (lua_getinfo(L, ">S", &info) && info.source)
            text += std::string(" ") + info.source + ":" + std::to_string(info.linedefined);
        return text;
    }
    default:
        return "<" + GetTypeString() + ">";
    }
}

std::string LuaVar::StackToString() const
{
    return m_State && GetState() ? m_State->StackToString() : std::string();
}

std::string LuaVar::Traceback() const
{
    return m_State && GetState() ? m_State->Traceback() : std::string();
}

// Returns the table stored under the field, creating it if absent. The result refers to that same
// table, so entries added through it take effect on this one. Anything but a table yields nil.
LuaVar LuaVar::Accessors(const char* field)
{
    lua_State* L = GetState();
    LuaVar result(m_State);
    if (!L || !IsTable())
        return result;
    LuaStackGuard guard(m_State);
    PushOntoStack();
    lua_pushstring(L, field);
    // Raw access here and in the store below keeps metamethods out: a field inherited through
    // "__index" is not mistaken for the table's own.
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, field);
        lua_pushvalue(L, -2);
        // The stack holds the owner, the new table, the field name and the table again, so the
        // owner is at -4. One copy of the new table stays for the result.
        lua_rawset(L, -4);
    }
    result.ReferenceFromStack();
    return result;
}

LuaVar LuaVar::Getters()
{
    return Accessors(GettersField);
}

LuaVar LuaVar::Setters()
{
    return Accessors(SettersField);
}

void LuaVar::SetupAccessors()
{
    if (!GetState())
        return;
    if (IsNil())
        AssignNewTable();
    // The work is done by the global script function setupAccessors. If it is not defined as a
    // function, the variable is left at most with its new table.
    LuaVar setup = (*m_State)["setupAccessors"];
    if (setup.IsFunction())
        setup(*this);
}

// Returns null for anything that was not bound through LuaWrapperBase.
LuaWrapperBase* LuaVar::GetFunctionWrapper() const
{
    lua_State* L = GetState();
    if (!L)
        return nullptr;
    LuaStackGuard guard(m_State);
    PushOntoStack();
    // Only closures of the bridge carry a wrapper in their first upvalue.
    if (!lua_iscfunction(L, -1) || lua_tocfunction(L, -1) != &LuaWrapperBase::DoCall)
        return nullptr;
    // lua_getupvalue pushes nothing when it returns null; on success the wrapper's userdata is on
    // top.
    if (!lua_getupvalue(L, -1, 1))
        return nullptr;
    return LuaWrapperBase::FromUserdata(L, -1);
}

// Returns the variable itself so that several parameters can be declared in one chain. On a value
// without a wrapper the call changes nothing.
LuaVar& LuaVar::Param(int index, const std::string& name, const LuaVar& defaultValue)
{
    if (LuaWrapperBase* wrapper = GetFunctionWrapper())
        wrapper->AddParamDefinition(index, name, defaultValue);
    return *this;
}

LuaVar& LuaVar::Param(int index, const std::string& name, const LuaTableRef& defaultValue)
{
    // The default is read from the slot now; later changes of the slot do not alter it.
    return Param(index, name, LuaVar(defaultValue));
}
} // namespace TZ2
