// The script side of game nodes: class metatables and the native methods of
// "tzn.GameNode".
#include <cstring>

#include "core/ScriptObjects.h"
#include "core/FoundationContext.h"
#include "node/GameNode.h"
#include "node/GameTree.h"
#include "node/NodeTableLua.h"
#include "platform/Platform.h"
#include "script/LuaErrorReport.h"
#include "script/LuaProtected.h"
#include "script/LuaTableRef.h"

namespace TZ2
{
namespace
{
const char* const g_GameNodeMetatable = "tzn.GameNode";
const char* const g_GameNodeScript = "engine/GameNode.lua";
const char* const g_GameNodeClass = "GameNode";
// GameNode::TickUpdate spells this key out itself, so the two must change together.
const char* const g_DoOftenField = "__doOften";

// Pushes every pair of the table at source into the table at target, raw.
void CopyFields(lua_State* L, int source, int target)
{
    // Relative indexes are made absolute first, because the pushes below would shift them: with
    // five values on the stack, -1 becomes 5.
    source = source < 0 ? lua_gettop(L) + source + 1 : source;
    target = target < 0 ? lua_gettop(L) + target + 1 : target;
    lua_pushnil(L);
    while (lua_next(L, source))
    {
        // The write consumes a key and a value, but lua_next needs the key to go on. So the key is
        // doubled and the copy moved below the value, which leaves the original on the stack.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, target);
    }
}

void RegisterFunctions(lua_State* L, int target, const luaL_Reg* functions)
{
    target = target < 0 ? lua_gettop(L) + target + 1 : target;
    // A null list registers nothing; otherwise the entry with a null name ends it.
    for (const luaL_Reg* entry = functions; entry && entry->name; ++entry)
    {
        lua_pushstring(L, entry->name);
        lua_pushcfunction(L, entry->func);
        lua_rawset(L, target);
    }
}

// Pushes tzn[name] when it is a table; false (and nothing pushed) otherwise.
bool PushClassTable(lua_State* L, const char* name)
{
    LuaProtected::GetField(L, LUA_GLOBALSINDEX, "tzn");
    if (lua_istable(L, -1))
    {
        LuaProtected::GetField(L, -1, name);
        // Drops tzn from beneath the field, so one value is left whether or not the field is a
        // table.
        lua_remove(L, -2);
        if (lua_istable(L, -1))
            return true;
    }
    // Removes the one value left on either path: a tzn that is no table, or a field that is none.
    lua_pop(L, 1);
    return false;
}

// The part of a reported error before its traceback.
std::string ErrorText(const std::string& report)
{
    const size_t traceback = report.find("\nstack traceback:");
    return traceback == std::string::npos ? report : report.substr(0, traceback);
}

void CheckArgumentCount(lua_State* L, int count)
{
    // The count includes the node itself: setX allows 2, so a third value raises an error about
    // argument 3. Call it before pushing anything; missing arguments are not noticed here.
    if (lua_gettop(L) > count)
        luaL_argerror(L, count + 1, "too many arguments");
}

// What "setVisible" and "setSuspended" accept: a boolean, or "flip" to invert.
// Other texts and numbers change nothing.
bool ReadFlag(lua_State* L, bool current, bool& value)
{
    // False tells the caller to leave the node as it is. With "flip", a current value of true
    // gives false.
    switch (lua_type(L, 2))
    {
    case LUA_TBOOLEAN:
        value = lua_toboolean(L, 2) != 0;
        return true;
    case LUA_TSTRING:
        if (std::strcmp(lua_tostring(L, 2), "flip") != 0)
            return false;
        value = !current;
        return true;
    case LUA_TNUMBER:
        return false;
    default:
        // Nil, a missing argument and other types end here. The call raises a Lua error and does
        // not come back, so the return merely satisfies the compiler.
        luaL_typerror(L, 2, "boolean");
        return false;
    }
}
} // namespace

// Pushes exactly one value, the node's table or nil, so callers can count on one result. Nil also
// stands for a null node and for a node whose table lives in another interpreter.
void PushNodeTable(lua_State* L, const GameNode* node)
{
    lua_State* home = node ? node->GetLuaTable().GetState() : nullptr;
    if (home)
    {
        lua_pushvalue(home, LUA_REGISTRYINDEX);
        lua_pushvalue(L, LUA_REGISTRYINDEX);
        // Coroutines of one interpreter share its registry, so equal registry addresses mean that
        // the table may be handed to L even if the states differ.
        const bool sameInterpreter = lua_topointer(home, -1) == lua_topointer(L, -1);
        lua_pop(L, 1);
        lua_pop(home, 1);
        if (sameInterpreter)
        {
            node->GetLuaTable().PushOntoStack();
            // The table was pushed onto the stack of its home state. When the caller is a
            // coroutine, it has to be moved over, which Lua allows only within one interpreter.
            if (home != L)
                lua_xmove(home, L, 1);
            return;
        }
    }
    lua_pushnil(L);
}

// Native methods; each returns the count of its results. Methods that change
// the node return their last argument.
struct GameNodeLua
{
    static int Name(lua_State* L)
    {
        lua_pushstring(L, checkGameNode(L, 1)->GetName().c_str());
        return 1;
    }

    static int SetName(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        size_t length = 0;
        const char* name = luaL_checklstring(L, 2, &length);
        node->SetName(std::string(name, length));
        return 1;
    }

    static int X(lua_State* L)
    {
        lua_pushnumber(L, checkGameNode(L, 1)->GetX());
        return 1;
    }

    static int Y(lua_State* L)
    {
        lua_pushnumber(L, checkGameNode(L, 1)->GetY());
        return 1;
    }

    static int SetX(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        CheckArgumentCount(L, 2);
        node->SetX(static_cast<float>(luaL_checknumber(L, 2)));
        return 1;
    }

    static int SetY(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        CheckArgumentCount(L, 2);
        node->SetY(static_cast<float>(luaL_checknumber(L, 2)));
        return 1;
    }

    static int ParentX(lua_State* L)
    {
        lua_pushnumber(L, checkGameNode(L, 1)->GetParentX());
        return 1;
    }

    static int ParentY(lua_State* L)
    {
        lua_pushnumber(L, checkGameNode(L, 1)->GetParentY());
        return 1;
    }

    static int Visible(lua_State* L)
    {
        lua_pushboolean(L, checkGameNode(L, 1)->IsVisible());
        return 1;
    }

    static int SetVisible(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        bool visible = false;
        if (ReadFlag(L, node->IsVisible(), visible))
            node->SetVisible(visible);
        return 1;
    }

    static int Suspended(lua_State* L)
    {
        lua_pushboolean(L, checkGameNode(L, 1)->IsSuspended());
        return 1;
    }

    static int SetSuspended(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        bool suspended = false;
        if (ReadFlag(L, node->IsSuspended(), suspended))
            node->SetSuspended(suspended);
        return 1;
    }

    static int Parent(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        CheckArgumentCount(L, 1);
        // A node without a parent yields nil.
        PushNodeTable(L, node->GetParent());
        return 1;
    }

    static int Child(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        CheckArgumentCount(L, 3);
        size_t length = 0;
        const char* name = luaL_checklstring(L, 2, &length);
        // Leaving the third argument out searches the whole subtree; an explicit nil or false
        // limits the search to direct children.
        const bool recursive = lua_isnone(L, 3) || lua_toboolean(L, 3);
        PushNodeTable(L, node->GetChild(std::string(name, length), recursive));
        return 1;
    }

    static int RemoveFromParent(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        CheckArgumentCount(L, 1);
        // Only marks the node and does not touch its links here. From now on GetChild passes over
        // it and its subtree.
        node->SetObsolete(true);
        return 1;
    }

    static int MoveInFrontOf(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        CheckArgumentCount(L, 2);
        // Later siblings are drawn in front, so the node goes after the one given as argument 2.
        GameTree::LinkNodeAfter(checkGameNode(L, 2), node);
        return 1;
    }

    static int MoveBehind(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        CheckArgumentCount(L, 2);
        GameTree::LinkNodeBefore(checkGameNode(L, 2), node);
        return 1;
    }

    static int BecomeChildOf(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        CheckArgumentCount(L, 2);
        GameNode* parent = checkGameNode(L, 2);
        // A node cannot become its own parent; such a call changes nothing and raises no error.
        if (parent != node)
            GameTree::RelocateGameNode(parent, node, false);
        return 1;
    }

    static int BringToFront(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        CheckArgumentCount(L, 1);
        // Without a parent there is no sibling order to change.
        if (GameNode* parent = node->GetParent())
            GameTree::RelocateGameNode(parent, node, false);
        return 1;
    }

    static int CancelAnimations(lua_State* L)
    {
        checkGameNode(L, 1)->RemoveAllModifiers();
        return 1;
    }

    static int DoOften(lua_State* L)
    {
        GameNode* node = checkGameNode(L, 1);
        CheckArgumentCount(L, 2);
        // Cuts or fills the stack to two values, so a call without a function reads as nil and
        // switches the per-frame call off.
        lua_settop(L, 2);
        // TickUpdate reads the field from the node's own table, so that is the one written, not
        // whatever table was passed in.
        PushNodeTable(L, node);
        if (lua_istable(L, -1))
        {
            lua_pushstring(L, g_DoOftenField);
            lua_pushvalue(L, 2);
            lua_rawset(L, -3);
            // Keeps the flag in step with the field: TickUpdate looks for the function only while
            // the flag is set.
            node->SetDoOften(!lua_isnil(L, 2));
        }
        return 0;
    }

    static int ToString(lua_State* L)
    {
        // Uses the lookup that raises no error, so printing the metatable itself or the table of a
        // dead node still gives a text.
        if (GameNode* node = NodeOfScriptTable(L, 1))
            lua_pushstring(L, node->ToStringShort().c_str());
        else
            lua_pushstring(L, "GameNode metatable?");
        return 1;
    }

    // Makes sure the metatable "tzn.GameNode" exists in this interpreter; false
    // when it was just made and the class script failed.
    static bool PrepareMetatable(lua_State* L)
    {
        // The exits below restore this height, so the caller's stack is the same after success and
        // failure.
        const int top = lua_gettop(L);
        luaL_getmetatable(L, g_GameNodeMetatable);
        const bool exists = !lua_isnil(L, -1);
        lua_settop(L, top);
        if (exists)
            return true;

        // This registers the metatable before the class script runs, so after a failed script it
        // remains with the native methods alone.
        luaL_newmetatable(L, g_GameNodeMetatable);
        const int metatable = lua_gettop(L);
        lua_pushstring(L, "__index");
        // The metatable is its own __index, so a method missing from a node's table is found here.
        lua_pushvalue(L, metatable);
        lua_rawset(L, metatable);
        // The natives go in before the script's fields, the reverse of the order in
        // SetupMetatableForClass, where they win over the script.
        RegisterFunctions(L, metatable, s_Methods);

        std::string error;
        if (!LuaErrorReport::RunFile(L, g_GameNodeScript, error))
        {
            LuaErrorReport::Report(error);
            lua_settop(L, top);
            return false;
        }
        // A script function replaces the native of the same name.
        if (PushClassTable(L, g_GameNodeClass))
            CopyFields(L, -1, metatable);
        lua_settop(L, top);
        return true;
    }

    static int ReleaseScriptHold(lua_State* L);

    static const luaL_Reg s_Methods[];
};

// The methods reset, set and sibling are not listed, because InitializeLua binds them as member
// functions.
const luaL_Reg GameNodeLua::s_Methods[] = {
    {"name", Name},
    {"setName", SetName},
    {"x", X},
    {"y", Y},
    {"setX", SetX},
    {"setY", SetY},
    {"parentX", ParentX},
    {"parentY", ParentY},
    {"visible", Visible},
    {"isVisible", Visible},
    {"setVisible", SetVisible},
    {"suspended", Suspended},
    {"setSuspended", SetSuspended},
    {"parent", Parent},
    {"child", Child},
    {"removeFromParent", RemoveFromParent},
    {"moveInFrontOf", MoveInFrontOf},
    {"moveBehind", MoveBehind},
    {"becomeChildOf", BecomeChildOf},
    {"bringToFront", BringToFront},
    {"cancelAnimations", CancelAnimations},
    {"doOften", DoOften},
    {"__tostring", ToString},
    {nullptr, nullptr},
};

namespace
{
const char* const g_ScriptHoldMetatable = "tzn.ScriptHold";
// Raw key of the script table; scripts leave it alone.
const char* const g_ScriptHoldField = "__scriptHold";
} // namespace

// Collected with the script table of a node the script owned: lets it go.
int GameNodeLua::ReleaseScriptHold(lua_State* L)
{
    GameNode** slot = static_cast<GameNode**>(lua_touserdata(L, 1));
    // The slot is empty when the node has been destroyed or has passed to the tree; the collector
    // then has nothing to give back.
    GameNode* node = slot ? *slot : nullptr;
    if (!node)
        return 0;
    *slot = nullptr;
    // Both ends are cut before the release, since dropping the last count runs the destructor,
    // which would otherwise still write to this slot.
    node->m_ScriptHold = nullptr;
    node->Release();
    return 0;
}

void GameNode::GiveToScript()
{
    lua_State* L = m_LuaTable.GetState();
    // Does nothing for a node without a table, one already held by the script, or one that has a
    // parent, so a second call does not add a second count.
    if (!L || m_ScriptHold || m_Parent || !m_LuaTable.IsTable())
        return;
    LuaStackGuard guard(m_LuaTable.GetLuaState());
    m_LuaTable.PushOntoStack();
    lua_pushstring(L, g_ScriptHoldField);
    // The userdata is stored in the script table, so it becomes garbage along with that table and
    // its __gc then lets the node go.
    GameNode** slot = static_cast<GameNode**>(lua_newuserdata(L, sizeof(GameNode*)));
    *slot = this;
    // The metatable is pushed in either case, but the collector function needs setting only when
    // it has just been created.
    if (luaL_newmetatable(L, g_ScriptHoldMetatable))
    {
        lua_pushstring(L, "__gc");
        lua_pushcfunction(L, GameNodeLua::ReleaseScriptHold);
        lua_rawset(L, -3);
    }
    lua_setmetatable(L, -2);
    lua_rawset(L, -3);
    // This count belongs to the script and takes a new node from 0 to 1. Either ReleaseScriptHold
    // or TakeFromScript gives it back.
    AddRef();
    // The slot is memory owned by Lua. It stays valid while the table keeps the userdata, which is
    // why scripts must not touch that key.
    m_ScriptHold = slot;
    // Otherwise the node's own reference would keep the table, and with it
    // the hold, alive for ever.
    m_LuaTable.SetWeak(true);
}

void GameNode::TakeFromScript()
{
    // The tree must already hold its own count when this runs; otherwise the release below could
    // drop the last one and destroy the node.
    if (!m_ScriptHold)
        return;
    *m_ScriptHold = nullptr;
    m_ScriptHold = nullptr;
    // From here on the node keeps its table alive again. This comes before the release, while the
    // script's count still holds the node.
    m_LuaTable.SetWeak(false);
    Release();
}

GameNode* NodeOfScriptTable(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        return nullptr;
    lua_pushstring(L, LuaVar::CppField);
    // The pushed key shifts relative indexes by one, so -1 is read as -2; absolute and pseudo
    // indexes stay as given. The raw read ignores an address that would come from a metatable.
    lua_rawget(L, index < 0 && index > LUA_REGISTRYINDEX ? index - 1 : index);
    void* address = lua_islightuserdata(L, -1) ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 1);
    // The address is only a key for the search among known objects; it is not dereferenced here.
    return ScriptObjects::Find<GameNode>(address);
}

GameNode* checkGameNode(lua_State* L, int index)
{
    luaL_checktype(L, index, LUA_TTABLE);
    GameNode* node = NodeOfScriptTable(L, index);
    // The error call does not return, so callers get a node and need no null check.
    if (!node)
        luaL_argerror(L, index, "not a C++ object");
    return node;
}

void GameNode::InitializeLua(const std::shared_ptr<LuaState>& given)
{
    // Its script table's "__cpp" holds this address.
    MakeScriptVisible(static_cast<GameNode*>(this));
    std::shared_ptr<LuaState> lua = given;
    if (!lua || !lua->GetHandle())
        lua = m_LuaTable.GetLuaState();
    std::shared_ptr<FoundationContext> context;
    if ((!lua || !lua->GetHandle()) && (context = GetFoundationContext()))
        lua = context->GetLuaState();
    lua_State* L = lua ? lua->GetHandle() : nullptr;
    if (!L)
        return;

    LuaStackGuard guard(lua);
    // The metatable must exist before a table can be given it; if its class script has just
    // failed, the node keeps the table it had, or none.
    if (!GameNodeLua::PrepareMetatable(L))
        return;

    // A table replaced here must not keep pointing at this node.
    if (m_LuaTable.IsTable())
        m_LuaTable[LuaVar::CppField].AssignNil();

    lua_newtable(L);
    lua_pushstring(L, LuaVar::CppField);
    // The cast matters because the class has several bases: NodeOfScriptTable looks this address
    // up as a GameNode.
    lua_pushlightuserdata(L, static_cast<GameNode*>(this));
    lua_rawset(L, -3);
    luaL_getmetatable(L, g_GameNodeMetatable);
    lua_setmetatable(L, -2);
    // The variable is bound to the chosen interpreter first, so that the reference taken next
    // belongs to the stack the table is on.
    m_LuaTable.ResetState(lua);
    m_LuaTable.ReferenceFromStack();

    luaL_getmetatable(L, g_GameNodeMetatable);
    LuaVar metatable(lua);
    metatable.ReferenceFromStack();
    // These three are assigned again for each node initialized, so they replace class script
    // functions of the same names. Class metatables get them when they copy the base's fields.
    metatable["reset"] = &GameNode::Reset;
    metatable["set"] = &GameNode::Setup;
    metatable["sibling"] = &GameNode::GetSibling;
}

void GameNode::SetupMetatableForObject(const char* className, const char* baseClassName, const char* scriptPath,
                                       const char* globalName, const luaL_Reg* methods)
{
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    std::shared_ptr<LuaState> lua = context ? context->GetLuaState() : nullptr;
    if (!lua)
        return;
    lua_State* L = lua->GetHandle();
    // A node without a table of this interpreter has nothing to set it on.
    if (!L || m_LuaTable.GetState() != L || !m_LuaTable.IsTable())
        return;
    // On failure the node keeps the metatable it had.
    if (SetupMetatableForClass(L, className, baseClassName, scriptPath, globalName, methods) != 0)
        return;
    LuaStackGuard guard(lua);
    m_LuaTable.PushOntoStack();
    luaL_getmetatable(L, className);
    lua_setmetatable(L, -2);
}

int SetupMetatableForClass(lua_State* L, const char* className, const char* baseClassName, const char* scriptPath,
                           const char* globalName, const luaL_Reg* methods)
{
    const int top = lua_gettop(L);
    luaL_getmetatable(L, className);
    const bool exists = !lua_isnil(L, -1);
    lua_settop(L, top);
    if (exists)
        return 0;

    luaL_newmetatable(L, className);
    const int metatable = lua_gettop(L);
    if (baseClassName)
    {
        luaL_getmetatable(L, baseClassName);
        // The base's fields are copied, not looked up later, so a method added to the base
        // afterwards does not reach this class. A base that has not been built yet contributes
        // nothing.
        if (lua_istable(L, -1))
            CopyFields(L, -1, metatable);
        lua_pop(L, 1);
    }
    if (scriptPath)
    {
        std::string error;
        if (!LuaErrorReport::RunFile(L, scriptPath, error))
        {
            LuaErrorReport::Report(error);
            // The box shows the error without its traceback, while the report above gets the full
            // text.
            Platform::TZMessageBox(ErrorText(error), "setupMetatableForClass", MSGSTYLE_OK);
            lua_settop(L, top);
            return 1;
        }
    }
    // Without a script path, the class table must already be there from earlier code.
    if (!PushClassTable(L, globalName))
    {
        lua_settop(L, top);
        return 1;
    }
    const int classTable = lua_gettop(L);
    CopyFields(L, classTable, metatable);
    // Set after both copies, because the fields copied from the base include its own __index,
    // which would send lookups to the base's metatable.
    lua_pushstring(L, "__index");
    lua_pushvalue(L, metatable);
    lua_rawset(L, metatable);
    // A native replaces the script function of the same name.
    RegisterFunctions(L, metatable, methods);
    // The class table gets the metatable as well, so a lookup on it also reaches the natives and
    // the inherited methods.
    lua_pushvalue(L, metatable);
    lua_setmetatable(L, classTable);
    lua_settop(L, top);
    return 0;
}
} // namespace TZ2
