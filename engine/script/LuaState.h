#pragma once

#include <memory>
#include <string>
#include <utility>

#include <lua.hpp>

#include "core/BaseObject.h"
#include "core/TZVector.h"

namespace TZ2
{
class LuaVar;
class LuaTableRef;

// Lua's own type codes.
enum eLuaType : int
{
    LUATYPE_NONE = LUA_TNONE,
    LUATYPE_NIL = LUA_TNIL,
    LUATYPE_BOOLEAN = LUA_TBOOLEAN,
    LUATYPE_LIGHTUSERDATA = LUA_TLIGHTUSERDATA,
    LUATYPE_NUMBER = LUA_TNUMBER,
    LUATYPE_STRING = LUA_TSTRING,
    LUATYPE_TABLE = LUA_TTABLE,
    LUATYPE_FUNCTION = LUA_TFUNCTION,
    LUATYPE_USERDATA = LUA_TUSERDATA,
    LUATYPE_THREAD = LUA_TTHREAD,
};

// The application's Lua interpreter. Always owned by a shared pointer: values
// (LuaVar) keep the state alive and scripts hand it on from the object itself.
// A state made from an existing lua_State* only wraps it and never closes it.
class LuaState : public BaseObject
{
public:
    enum eLoadSource
    {
        LOADSOURCE_FILE = 0,
        LOADSOURCE_STRING = 1,
        LOADSOURCE_ARCHIVE = 2,
    };

    enum eReloadable
    {
        NOT_RELOADABLE = 0,
        RELOADABLE = 1,
    };

    typedef std::pair<std::string, eLoadSource> ReloadEntry;

    static std::shared_ptr<LuaState> Create();
    static std::shared_ptr<LuaState> Create(lua_State* state);

    LuaState();
    explicit LuaState(lua_State* state);
    LuaState(const LuaState& other);
    LuaState& operator=(const LuaState& other);
    ~LuaState() override;

    void Link(LuaState& other);
    void Unlink();

    bool Initialize();
    // Closes the interpreter now; values that outlive this are dead.
    void DestroyState();

    lua_State* GetHandle() const { return m_State; }
    bool IsOwner() const { return m_Owner; }
    const TZVector<ReloadEntry>& GetReloadList() const { return m_ReloadList; }

    static std::string GetTypeString(eLuaType type);

    int CollectGarbage();
    void Pop(int count);

    LuaVar CreateTable();
    LuaVar GetGlobals();
    LuaTableRef operator[](const std::string& name);
    LuaTableRef operator[](const char* name);

    LuaVar RunFile(const std::string& path, eReloadable reloadable);
    // RunFile for a script the game cannot do without: one that is missing or
    // empty says so, where RunFile leaves a missing one to its caller.
    LuaVar RunRequiredFile(const std::string& path, eReloadable reloadable);
    LuaVar RunFromString(const std::string& text, eReloadable reloadable);
    LuaVar RunFromArchive(const std::string& name, eReloadable reloadable);
    LuaVar InternalRun(const std::string& text, eLoadSource source);
    void ReloadScripts();

    std::string StackToString();
    std::string Traceback();

    static int PrintToLog(lua_State* state);
    static int OnLuaAlert(lua_State* state);
    static int OnLuaPanic(lua_State* state);
    static int LuaErrorFunc(lua_State* state);
    static std::string ErrorForIDE(lua_State* state);

private:
    void Register(const std::string& text, eLoadSource source, eReloadable reloadable);
    std::shared_ptr<LuaState> Self();

    lua_State* m_State = nullptr;
    bool m_Owner = true;
    LuaState* m_Previous = nullptr;
    LuaState* m_Next = nullptr;
    TZVector<ReloadEntry> m_ReloadList;
};

lua_State* StaticGetState(LuaState* state);
lua_State* StaticGetState(const LuaVar& value);

// Runs debug.traceback(message, 2), prints the result on stdout and returns it.
std::string DoTraceback(lua_State* state, const char* message);
// Shows the error on top of the stack in a message box ("Script Error" by default).
void ReportError(const std::string& caption, lua_State* state);

// Puts the Lua stack back to the height it had when the guard was made.
class LuaStackGuard
{
public:
    explicit LuaStackGuard(const std::shared_ptr<LuaState>& state);
    ~LuaStackGuard();

    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

    int GetStackDelta() const;

private:
    std::shared_ptr<LuaState> m_State;
    int m_Top = 0;
};

// A growable byte buffer holding a Lua function as precompiled code, so that it
// can be loaded again, in the same or another interpreter.
class LuaFunctionBuffer
{
public:
    LuaFunctionBuffer() = default;
    ~LuaFunctionBuffer();

    LuaFunctionBuffer(const LuaFunctionBuffer&) = delete;
    LuaFunctionBuffer& operator=(const LuaFunctionBuffer&) = delete;

    void Reset();
    // Appends the dumped function; returns Lua's dump result (0 on success).
    int Read(const LuaVar& function);
    LuaVar Load(const std::shared_ptr<LuaState>& state, const std::string& chunkName);
    LuaVar LoadFromString(const std::shared_ptr<LuaState>& state, const std::string& code,
                          const std::string& chunkName);

    size_t GetCapacity() const { return m_Capacity; }
    size_t GetSize() const { return m_Size; }
    const unsigned char* GetData() const { return m_Data; }

    static int ReadFunc(lua_State* state, const void* data, size_t length, void* buffer);
    static const char* WriteFunc(lua_State* state, void* buffer, size_t* size);

private:
    unsigned char* m_Data = nullptr;
    size_t m_Capacity = 0;
    size_t m_Size = 0;
    size_t m_ReadPosition = 0;
};
} // namespace TZ2
