/*
 * Carries a call from Lua into a native callable and hands its arguments over. DoCall finds the
 * wrapper and passes to Call, which sets m_CallState before running the virtual OnCall; the
 * parameter methods used there read their arguments from that state's stack. A lone table argument
 * is searched by parameter name, other arguments go by position, and stored defaults fill in for a
 * call without arguments. Delete ends the wrapper's life when Lua collects its userdata. The free
 * functions at the end read optional numbers out of a table.
 */
#include "script/LuaWrapper.h"

#include "script/LuaProtected.h"

namespace TZ2
{
LuaWrapperBase::LuaWrapperBase(const std::shared_ptr<LuaState>& state)
    : m_State(state)
{
}

LuaWrapperBase::~LuaWrapperBase() = default;

// The index must name a userdata laid out as Push does it, with the wrapper pointer first. After
// Delete that pointer is null, so callers have to test the result.
LuaWrapperBase* LuaWrapperBase::FromUserdata(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TUSERDATA)
        return nullptr;
    return *static_cast<LuaWrapperBase**>(lua_touserdata(state, index));
}

int LuaWrapperBase::DoCall(lua_State* state)
{
    LuaWrapperBase* wrapper = FromUserdata(state, lua_upvalueindex(1));
    return wrapper ? wrapper->Call(state) : 0;
}

int LuaWrapperBase::Delete(lua_State* state)
{
    if (lua_type(state, 1) != LUA_TUSERDATA)
        return 0;
    LuaWrapperBase** live = static_cast<LuaWrapperBase**>(lua_touserdata(state, 1));
    LuaWrapperBase* wrapper = *live;
    // Cleared first: a call that still reaches this userdata finds nothing.
    *live = nullptr;
    // Only the destructor runs, since the memory belongs to Lua, which frees it itself.
    if (wrapper)
        wrapper->~LuaWrapperBase();
    return 0;
}

// Expects the new userdata on top of the stack and leaves it there, because Push then captures the
// top value as the closure's upvalue.
void LuaWrapperBase::SetCollector(lua_State* state)
{
    lua_newtable(state);
    lua_pushstring(state, "__gc");
    lua_pushcfunction(state, &LuaWrapperBase::Delete);
    lua_rawset(state, -3);
    lua_setmetatable(state, -2);
}

int LuaWrapperBase::Call(lua_State* state)
{
    // In a coroutine the running handle differs from the stored state's, and the arguments lie on
    // the coroutine's stack, so a state for that handle is used instead.
    std::shared_ptr<LuaState> callState = m_State.lock();
    if (!callState || callState->GetHandle() != state)
        callState = LuaState::Create(state);
    // The callable may run a script that calls this same wrapper again; putting the outer state
    // back lets the outer call go on with its own stack.
    std::shared_ptr<LuaState> outer = m_CallState;
    m_CallState = callState;
    const int results = OnCall();
    m_CallState = outer;
    return results;
}

std::shared_ptr<LuaState> LuaWrapperBase::GetCallState() const
{
    return m_CallState ? m_CallState : m_State.lock();
}

lua_State* LuaWrapperBase::GetState() const
{
    return StaticGetState(GetCallState().get());
}

std::string LuaWrapperBase::Traceback() const
{
    std::shared_ptr<LuaState> state = GetCallState();
    return state ? state->Traceback() : std::string();
}

void LuaWrapperBase::AddParamDefinition(int index, const std::string& name, const LuaVar& defaultValue)
{
    if (index == -1)
    {
        // With indices 0 and 2 defined, the new definition gets 1. An explicit index replaces the
        // definition already there.
        index = 0;
        while (m_Params.count(index))
            ++index;
    }
    m_Params[index] = ParamDefinition(name, defaultValue);
}

const LuaVar& LuaWrapperBase::GetDefaultParameter(int index) const
{
    static const LuaVar none;
    auto definition = m_Params.find(index);
    return definition != m_Params.end() ? definition->second.second : none;
}

// Tries the parameter's name, then its position if allowed, then the default. The result is true
// only for a value found in the table; a default is still stored in out but gives false. Parameter
// indices start at 0 and Lua's at 1, so index 0 reads table[1].
bool LuaWrapperBase::QueryDefaultParameter(const LuaVar& table, LuaVar& out, int index, bool positional) const
{
    auto definition = m_Params.find(index);
    if (definition == m_Params.end())
    {
        if (!positional)
            return false;
        out = table.QueryVar(index + 1);
        return !out.IsNil();
    }
    LuaVar named = table.QueryVar(definition->second.first);
    if (!named.IsNil())
    {
        out = named;
        return true;
    }
    if (positional)
    {
        LuaVar field = table.QueryVar(index + 1);
        if (!field.IsNil())
        {
            out = field;
            return true;
        }
    }
    out = definition->second.second;
    return false;
}

void LuaWrapperBase::GetParameter(LuaVar& out) const
{
    const std::shared_ptr<LuaState> state = GetCallState();
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return;
    const int count = lua_gettop(L);
    if (count == 0 && !m_Params.empty())
    {
        out = GetDefaultParameter(0);
        return;
    }
    LuaVar argument(from_stack(state, 1));
    // A lone table may hold the parameter by name or be the argument itself. Without a non-nil
    // field of that name the whole table is passed on, not its first element or the default.
    if (count == 1 && argument.IsTable())
    {
        auto definition = m_Params.find(0);
        if (definition != m_Params.end())
        {
            LuaVar named = argument.QueryVar(definition->second.first);
            if (!named.IsNil())
            {
                out = named;
                return;
            }
        }
    }
    out = argument;
}

void LuaWrapperBase::FetchParameters(LuaVar* const* out, int count) const
{
    const std::shared_ptr<LuaState> state = GetCallState();
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return;
    const int arguments = lua_gettop(L);
    if (arguments == 1 && lua_istable(L, 1))
    {
        LuaVar table(from_stack(state, 1));
        for (int i = count - 1; i >= 0; --i)
            QueryDefaultParameter(table, *out[i], i, true);
        return;
    }
    // Defaults apply only when nothing was passed and there are at least as many definitions as
    // parameters. A call with some positional arguments does not consult them.
    if (arguments == 0 && static_cast<int>(m_Params.size()) >= count)
    {
        for (int i = count - 1; i >= 0; --i)
            *out[i] = GetDefaultParameter(i);
        return;
    }
    // Goes from last to first because from_stack takes each value off the stack, which would shift
    // those above it. Of three arguments, slot 3 goes first, so 2 and 1 keep their places.
    for (int i = count - 1; i >= 0; --i)
        *out[i] = LuaVar(from_stack(state, i + 1));
}

void LuaWrapperBase::GetParameters(LuaVar& out0, LuaVar& out1) const
{
    LuaVar* out[] = {&out0, &out1};
    FetchParameters(out, 2);
}

void LuaWrapperBase::GetParameters(LuaVar& out0, LuaVar& out1, LuaVar& out2) const
{
    LuaVar* out[] = {&out0, &out1, &out2};
    FetchParameters(out, 3);
}

void LuaWrapperBase::GetParameters(LuaVar& out0, LuaVar& out1, LuaVar& out2, LuaVar& out3) const
{
    LuaVar* out[] = {&out0, &out1, &out2, &out3};
    FetchParameters(out, 4);
}

void LuaWrapperBase::GetParameters(LuaVar& out0, LuaVar& out1, LuaVar& out2, LuaVar& out3, LuaVar& out4) const
{
    LuaVar* out[] = {&out0, &out1, &out2, &out3, &out4};
    FetchParameters(out, 5);
}

LuaVar LuaWrapperBase::GetParametersInTable() const
{
    const std::shared_ptr<LuaState> state = GetCallState();
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return LuaVar();
    const int count = lua_gettop(L);
    if (count == 1 && lua_istable(L, 1))
        return LuaVar(from_stack(state, 1));
    LuaVar table = state->CreateTable();
    // Runs downwards for the same reason as in FetchParameters; each argument keeps its 1-based
    // position as its key.
    for (int i = count; i >= 1; --i)
        table[i] = LuaVar(from_stack(state, i));
    return table;
}

namespace
{
bool ReadNumberField(lua_State* state, int table, const char* name, double& out)
{
    if (!name)
        return false;
    LuaProtected::GetField(state, table, name);
    const bool number = lua_isnumber(state, -1) != 0;
    if (number)
        out = lua_tonumber(state, -1);
    lua_pop(state, 1);
    return number;
}
} // namespace

void GetOptionalNumber(double& out, lua_State* state, int tableIndex, const char* name, const char* alternativeName)
{
    if (!state)
        return;
    // Turns a relative index into an absolute one, so that pushes cannot change what it means:
    // with five values on the stack, -1 becomes 5. Pseudo-indices, from LUA_REGISTRYINDEX down,
    // stay as they are.
    if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX)
        tableIndex = lua_gettop(state) + tableIndex + 1;
    if (!ReadNumberField(state, tableIndex, name, out))
        ReadNumberField(state, tableIndex, alternativeName, out);
}

void GetOptionalNumber(int& out, lua_State* state, int tableIndex, const char* name, const char* alternativeName)
{
    // Starting from the current value keeps out unchanged when neither field is a number. A
    // fraction is cut towards zero, so 2.9 gives 2.
    double number = out;
    GetOptionalNumber(number, state, tableIndex, name, alternativeName);
    out = static_cast<int>(number);
}
} // namespace TZ2
