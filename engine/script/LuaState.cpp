/*
 * Owns or wraps a Lua interpreter, runs script text in it and reports what goes wrong. A run
 * passes from the public Run methods through Register, which remembers reloadable scripts, to
 * InternalRun, which loads the text, calls it under a message handler and returns its first
 * result. Copies of an owning state share one lua_State* and form a linked list, so that the last
 * one left closes it. LuaStackGuard restores the stack height after a run, and LuaFunctionBuffer
 * carries a dumped function from one interpreter to another.
 */
#include "script/LuaState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "io/FileArchive.h"
#include "io/FileUtils.h"
#include "platform/Platform.h"
#include "script/LuaErrorReport.h"
#include "script/LuaProtected.h"
#include "script/LuaVar.h"

namespace TZ2
{
std::shared_ptr<LuaState> LuaState::Create()
{
    return std::shared_ptr<LuaState>(new LuaState());
}

std::shared_ptr<LuaState> LuaState::Create(lua_State* state)
{
    return std::shared_ptr<LuaState>(new LuaState(state));
}

LuaState::LuaState()
{
    // If this fails, m_State stays null, which the methods using the interpreter test for.
    Initialize();
}

LuaState::LuaState(lua_State* state)
    : m_State(state)
    , m_Owner(false)
{
}

LuaState::LuaState(const LuaState& other)
    : BaseObject()
    , m_State(other.m_State)
    , m_Owner(other.m_Owner)
{
    if (m_Owner)
        Link(const_cast<LuaState&>(other));
}

LuaState& LuaState::operator=(const LuaState& other)
{
    if (this == &other || m_State == other.m_State)
        return *this;
    // Leaves the old list before the pointer changes: if this was the last copy, Unlink closes
    // m_State, which must still be the old interpreter.
    Unlink();
    m_State = other.m_State;
    m_ReloadList = other.m_ReloadList;
    if (m_Owner)
        Link(const_cast<LuaState&>(other));
    return *this;
}

LuaState::~LuaState()
{
    Unlink();
}

// Inserts this copy right behind the other: with first and second linked, adding a copy of first
// gives first, copy, second. The order carries no meaning; the list shows whether others still use
// the interpreter and lets DestroyState reach them.
void LuaState::Link(LuaState& other)
{
    if (!m_Owner || &other == this)
        return;
    m_Previous = &other;
    m_Next = other.m_Next;
    if (m_Next)
        m_Next->m_Previous = this;
    other.m_Next = this;
}

void LuaState::Unlink()
{
    if (!m_Owner)
        return;
    // No neighbours means no other copy uses the interpreter, so it is closed here. With three
    // copies, the first two destroyed only unhook themselves and the third closes it.
    if (!m_Previous && !m_Next)
    {
        if (m_State)
        {
            lua_State* state = m_State;
            m_State = nullptr;
            lua_close(state);
        }
        return;
    }
    if (m_Previous)
        m_Previous->m_Next = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
    m_Previous = nullptr;
    m_Next = nullptr;
}

bool LuaState::Initialize()
{
    // A wrapper, or an owner that already has an interpreter, counts as initialized, so a second
    // call changes nothing.
    if (!m_Owner || m_State)
        return true;
    lua_State* state = luaL_newstate();
    if (!state)
        return false;
    m_State = state;

    lua_pushcfunction(state, OnLuaAlert);
    lua_setfield(state, LUA_GLOBALSINDEX, "_ALERT");
    lua_atpanic(state, OnLuaPanic);
    luaL_openlibs(state);
    // Must follow luaL_openlibs, whose base library would otherwise put its own print back.
    lua_pushcfunction(state, PrintToLog);
    lua_setfield(state, LUA_GLOBALSINDEX, "print");
    // A light userdata is not nil, so scripts can store null in a table, where nil would remove
    // the entry.
    lua_pushlightuserdata(state, nullptr);
    lua_setfield(state, LUA_GLOBALSINDEX, "null");
    return true;
}

// Works from any copy, as both directions of the list are walked. A wrapper only forgets its
// pointer; the interpreter stays open for its owner.
void LuaState::DestroyState()
{
    lua_State* state = m_State;
    if (!state)
        return;
    // Copies sharing the interpreter lose it too, so none closes it a second time.
    for (LuaState* copy = m_Previous; copy; copy = copy->m_Previous)
        copy->m_State = nullptr;
    for (LuaState* copy = m_Next; copy; copy = copy->m_Next)
        copy->m_State = nullptr;
    // Cleared first: values released while Lua closes must already see a dead state.
    m_State = nullptr;
    if (m_Owner)
        lua_close(state);
}

lua_State* StaticGetState(LuaState* state)
{
    return state ? state->GetHandle() : nullptr;
}

lua_State* StaticGetState(const LuaVar& value)
{
    return value.GetState();
}

std::string LuaState::GetTypeString(eLuaType type)
{
    switch (type)
    {
    case LUATYPE_NONE:
        return "no variable";
    case LUATYPE_NIL:
        return "nil";
    case LUATYPE_BOOLEAN:
        return "boolean";
    case LUATYPE_LIGHTUSERDATA:
        return "light user data";
    case LUATYPE_NUMBER:
        return "number";
    case LUATYPE_STRING:
        return "string";
    case LUATYPE_TABLE:
        return "table";
    case LUATYPE_FUNCTION:
        return "function";
    case LUATYPE_USERDATA:
        return "user data";
    case LUATYPE_THREAD:
        return "thread";
    }
    return "unknown";
}

int LuaState::CollectGarbage()
{
    if (!m_State)
        return 0;
    const int before = lua_gc(m_State, LUA_GCCOUNT, 0);
    lua_gc(m_State, LUA_GCCOLLECT, 0);
    // LUA_GCCOUNT is in kilobytes: 900 before and 640 after the full collection returns 260.
    return before - lua_gc(m_State, LUA_GCCOUNT, 0);
}

void LuaState::Pop(int count)
{
    if (m_State)
        lua_pop(m_State, count);
}

std::shared_ptr<LuaState> LuaState::Self()
{
    return shared_this<LuaState>();
}

LuaVar LuaState::CreateTable()
{
    LuaVar table(Self());
    table.AssignNewTable();
    return table;
}

LuaVar LuaState::GetGlobals()
{
    LuaVar globals(Self());
    if (m_State)
    {
        // Pushes the globals table itself, not a copy, so writes through the result change the
        // scripts' globals.
        lua_pushvalue(m_State, LUA_GLOBALSINDEX);
        globals.ReferenceFromStack();
    }
    return globals;
}

// Reads no global yet: the reference keeps the table and the name, and looks the value up when it
// is used.
LuaTableRef LuaState::operator[](const std::string& name)
{
    return LuaTableRef(GetGlobals(), LuaVar::Var(Self(), name));
}

LuaTableRef LuaState::operator[](const char* name)
{
    return LuaTableRef(GetGlobals(), LuaVar::Var(Self(), name));
}

// Callers register before they run, so a script that fails is still tried again by ReloadScripts.
// Text and source together make an entry; running the same script twice adds it once.
void LuaState::Register(const std::string& text, eLoadSource source, eReloadable reloadable)
{
    if (reloadable == RELOADABLE)
        m_ReloadList.push_back_if_unique(ReloadEntry(text, source));
}

LuaVar LuaState::RunFile(const std::string& path, eReloadable reloadable)
{
    Register(path, LOADSOURCE_FILE, reloadable);
    return InternalRun(path, LOADSOURCE_FILE);
}

LuaVar LuaState::RunRequiredFile(const std::string& path, eReloadable reloadable)
{
    // A twin of the other name, or a folder, is reported by the run itself.
    struct stat info;
    if (!FileExists(path) && !FileExists(path + "c"))
        Platform::OutputDebugString("Script not loaded: " + path + " is missing\n");
    else if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        Platform::OutputDebugString("Script not loaded: " + path + " is empty\n");
    // The checks above only add a message; the run goes ahead even so and returns what RunFile
    // returns.
    return RunFile(path, reloadable);
}

LuaVar LuaState::RunFromString(const std::string& text, eReloadable reloadable)
{
    Register(text, LOADSOURCE_STRING, reloadable);
    return InternalRun(text, LOADSOURCE_STRING);
}

LuaVar LuaState::RunFromArchive(const std::string& name, eReloadable reloadable)
{
    Register(name, LOADSOURCE_ARCHIVE, reloadable);
    return InternalRun(name, LOADSOURCE_ARCHIVE);
}

namespace
{
bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// Only source text runs: Lua's own authors warn that a damaged precompiled
// chunk can crash or hang the interpreter, and data files are text.
int RefusePrecompiled(lua_State* state, const char* name)
{
    lua_pushfstring(state, "%s: a precompiled chunk is refused; only source text runs", name);
    return LUA_ERRSYNTAX;
}

int LoadText(lua_State* state, const char* bytes, size_t size, const char* chunkName, const char* name)
{
    // Lua tells a precompiled chunk by the first byte of its signature, so testing that byte is
    // enough; empty text has no byte to test.
    if (size > 0 && bytes[0] == LUA_SIGNATURE[0])
        return RefusePrecompiled(state, name);
    return luaL_loadbuffer(state, bytes, size, chunkName);
}

// Reads a file as luaL_loadfile would: a first line starting with '#' is
// skipped, keeping its line end so that line numbers stay right.
int LoadTextFile(lua_State* state, const std::string& path)
{
    FILE* file = FOpen(path, "rb");
    if (!file)
    {
        lua_pushfstring(state, "cannot open %s", path.c_str());
        return LUA_ERRFILE;
    }
    std::string text;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, got);
    // Taken before the file is closed, since the end of the loop alone does not tell an error from
    // the end of the file.
    const bool failed = std::ferror(file) != 0;
    FClose(file);
    if (failed)
    {
        lua_pushfstring(state, "cannot read %s", path.c_str());
        return LUA_ERRFILE;
    }
    size_t start = 0;
    if (!text.empty() && text[0] == '#')
    {
        start = text.find('\n');
        if (start == std::string::npos)
            start = text.size();
        else if (start + 1 < text.size() && text[start + 1] == LUA_SIGNATURE[0])
            return RefusePrecompiled(state, path.c_str());
    }
    // The '@' prefix marks the chunk name as a file name in Lua's messages.
    return LoadText(state, text.data() + start, text.size() - start, ("@" + path).c_str(), path.c_str());
}

// Leaves one value on the stack in each case: the compiled chunk for status 0, otherwise an error
// message.
int LoadChunk(lua_State* state, const std::string& text, LuaState::eLoadSource source)
{
    switch (source)
    {
    case LuaState::LOADSOURCE_FILE:
    {
        int status = LoadTextFile(state, text);
        // Only a file that cannot be read falls back to its twin of the other name.
        if (status == LUA_ERRFILE && EndsWith(text, ".lua"))
        {
            lua_pop(state, 1);
            status = LoadTextFile(state, text + "c");
        }
        return status;
    }
    case LuaState::LOADSOURCE_STRING:
        // Measures the text as a C string, so it ends at the first zero byte.
        return LoadText(state, text.c_str(), std::strlen(text.c_str()), text.c_str(), "script text");
    case LuaState::LOADSOURCE_ARCHIVE:
    {
        // An unreadable file gives no bytes, which load as an empty chunk.
        MemoryBuffer_t<unsigned char> buffer;
        FileArchive::LoadFile(text, buffer, FileArchive::g_CurrentArchiveType);
        const char* bytes = reinterpret_cast<const char*>(buffer.GetData());
        return LoadText(state, bytes ? bytes : "", static_cast<size_t>(buffer.GetSize()), text.c_str(), text.c_str());
    }
    }
    lua_pushliteral(state, "unknown script source");
    return LUA_ERRRUN;
}
} // namespace

// Returns the script's first result, or a value nothing was assigned to when the state is dead,
// the load or the call fails, or the script returns nothing.
LuaVar LuaState::InternalRun(const std::string& text, eLoadSource source)
{
    std::shared_ptr<LuaState> self = Self();
    LuaVar result(self);
    lua_State* state = m_State;
    if (!state)
        return result;

    // Made before anything is pushed, so each return below drops the handler, messages and extra
    // results.
    LuaStackGuard guard(self);
    const int base = lua_gettop(state);
    // The handler keeps the error's message (with its chunk and line) and adds
    // the traceback; a failed run says so once, on the diagnostic output.
    lua_pushcfunction(state, LuaErrorReport::MessageHandler);
    const int handler = lua_gettop(state);

    const int status = LoadChunk(state, text, source);
    if (status != 0)
    {
        // A script that is not there is left to its caller; one that cannot be
        // read, does not parse or is not text says so.
        if (status != LUA_ERRFILE || FileExists(text))
        {
            const char* message = lua_isstring(state, -1) ? lua_tostring(state, -1) : "unknown error";
            Platform::OutputDebugString(std::string("Script not loaded: ") + message + "\n");
        }
        return result;
    }
    if (lua_pcall(state, 0, LUA_MULTRET, handler) != 0)
    {
        LuaErrorReport::Report(LuaErrorReport::PopError(state));
        return result;
    }

    // Without the handler the results start right above base: with base 3 the handler was at 4 and
    // the first result at 5, which now moves to 4.
    lua_remove(state, handler);
    if (lua_gettop(state) > base)
        result.ReferenceFromStack(base + 1);
    return result;
}

void LuaState::ReloadScripts()
{
    // A script may register more scripts while it runs: walk by index.
    for (int i = 0; i < m_ReloadList.size(); ++i)
    {
        // Copied, because a script that registers another may make the list reallocate and move
        // its entries.
        const ReloadEntry entry = m_ReloadList[i];
        InternalRun(entry.first, entry.second);
    }
}

std::string LuaState::StackToString()
{
    std::string text;
    if (!m_State)
        return text;
    std::shared_ptr<LuaState> self = Self();
    const int top = lua_gettop(m_State);
    for (int i = 1; i <= top; ++i)
    {
        lua_pushvalue(m_State, i);
        LuaVar value(self);
        value.ReferenceFromStack();
        if (i > 1)
            text += "\n";
        text += "\t" + std::to_string(i) + ": " + value.ToString("\t");
    }
    return text;
}

std::string LuaState::Traceback()
{
    return DoTraceback(m_State, "");
}

int LuaState::PrintToLog(lua_State* state)
{
    // The arguments are converted as Lua's own print does, but nothing is written.
    const int count = lua_gettop(state);
    lua_getfield(state, LUA_GLOBALSINDEX, "tostring");
    for (int i = 1; i <= count; ++i)
    {
        lua_pushvalue(state, -1);
        lua_pushvalue(state, i);
        lua_call(state, 1, 1);
        if (!lua_tostring(state, -1))
            return luaL_error(state, "'tostring' must return a string to 'print'");
        lua_pop(state, 1);
    }
    return 0;
}

// Gives an empty string for other error values, such as tables. The error itself stays on the
// stack.
std::string LuaState::ErrorForIDE(lua_State* state)
{
    if (!state || lua_gettop(state) == 0)
        return std::string();
    if (lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER)
    {
        size_t length = 0;
        // lua_tolstring turns a number into a string in place, so a copy is converted and the
        // caller's error value stays a number.
        lua_pushvalue(state, -1);
        const char* text = lua_tolstring(state, -1, &length);
        std::string result(text, length);
        lua_pop(state, 1);
        return result;
    }
    return std::string();
}

namespace
{
// The error on top of the stack with the traceback of where it was raised,
// on the diagnostic output: the message is what tells the script's author
// what went wrong.
int ReportAndTrace(lua_State* state)
{
    LuaErrorReport::MessageHandler(state);
    LuaErrorReport::Report(LuaErrorReport::PopError(state));
    return 0;
}
} // namespace

int LuaState::OnLuaAlert(lua_State* state)
{
    return ReportAndTrace(state);
}

// Lua ends the process once this returns, so the error has to be reported here.
int LuaState::OnLuaPanic(lua_State* state)
{
    return ReportAndTrace(state);
}

int LuaState::LuaErrorFunc(lua_State* state)
{
    return ReportAndTrace(state);
}

std::string DoTraceback(lua_State* state, const char* message)
{
    static const char* const unavailable = "<no traceback available>\n";
    if (!state)
        return unavailable;
    const int top = lua_gettop(state);
    std::string result = unavailable;
    // Scripts can replace or remove debug, so each step is checked, and the fixed text is returned
    // if one fails.
    LuaProtected::GetField(state, LUA_GLOBALSINDEX, "debug");
    if (lua_type(state, -1) == LUA_TTABLE)
    {
        LuaProtected::GetField(state, -1, "traceback");
        if (lua_type(state, -1) == LUA_TFUNCTION)
        {
            lua_pushstring(state, message ? message : "");
            lua_pushinteger(state, 2);
            if (lua_pcall(state, 2, 1, 0) == 0 && lua_isstring(state, -1))
            {
                result = lua_tostring(state, -1);
                std::puts(result.c_str());
                std::fflush(stdout);
            }
        }
    }
    lua_settop(state, top);
    return result;
}

void ReportError(const std::string& caption, lua_State* state)
{
    Platform::TZMessageBox(LuaState::ErrorForIDE(state), caption.empty() ? "Script Error" : caption, MSGSTYLE_OK);
}

LuaStackGuard::LuaStackGuard(const std::shared_ptr<LuaState>& state)
    : m_State(state)
{
    if (lua_State* L = StaticGetState(m_State.get()))
        m_Top = lua_gettop(L);
}

LuaStackGuard::~LuaStackGuard()
{
    // Looked up anew rather than stored: if the interpreter was closed meanwhile, the handle is
    // null and the stack is left alone.
    if (lua_State* L = StaticGetState(m_State.get()))
        lua_settop(L, m_Top);
}

int LuaStackGuard::GetStackDelta() const
{
    lua_State* L = StaticGetState(m_State.get());
    // Positive for values pushed since the guard was made: a height of 3 then and 5 now gives 2.
    return L ? lua_gettop(L) - m_Top : 0;
}

LuaFunctionBuffer::~LuaFunctionBuffer()
{
    std::free(m_Data);
}

void LuaFunctionBuffer::Reset()
{
    // Keeps the memory for the next dump. Needed between two functions, because Read appends and
    // Load starts at the first byte.
    m_Size = 0;
    m_ReadPosition = 0;
}

int LuaFunctionBuffer::Read(const LuaVar& function)
{
    lua_State* state = function.GetState();
    if (!state)
        return 1;
    function.PushOntoStack();
    const int result = lua_dump(state, ReadFunc, this);
    if (result == 0)
        lua_pop(state, 1);
    return result;
}

LuaVar LuaFunctionBuffer::Load(const std::shared_ptr<LuaState>& state, const std::string& chunkName)
{
    LuaVar result(state);
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return result;
    LuaStackGuard guard(state);
    // Rewound, so one dump can be loaded many times.
    m_ReadPosition = 0;
    if (lua_load(L, WriteFunc, this, chunkName.c_str()) == 0)
        result.ReferenceFromStack();
    return result;
}

LuaVar LuaFunctionBuffer::LoadFromString(const std::shared_ptr<LuaState>& state, const std::string& code,
                                         const std::string& chunkName)
{
    LuaVar result(state);
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return result;
    LuaStackGuard guard(state);
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) == 0)
        result.ReferenceFromStack();
    return result;
}

int LuaFunctionBuffer::ReadFunc(lua_State*, const void* data, size_t length, void* buffer)
{
    LuaFunctionBuffer* self = static_cast<LuaFunctionBuffer*>(buffer);
    if (length == 0)
        return 0;
    if (self->m_Capacity < self->m_Size + length)
    {
        size_t capacity = self->m_Capacity;
        // The first block is 1024 bytes and then doubles: 1000 bytes held and 100 more need 1100,
        // so the capacity grows from 1024 to 2048.
        while (capacity < self->m_Size + length)
            capacity = capacity * 2 <= 1024 ? 1024 : capacity * 2;
        void* memory = std::realloc(self->m_Data, capacity);
        if (!memory)
            return 1; // stops the dump; the buffer keeps what it had
        self->m_Data = static_cast<unsigned char*>(memory);
        self->m_Capacity = capacity;
    }
    std::memcpy(self->m_Data + self->m_Size, data, length);
    self->m_Size += length;
    return 0;
}

// Hands over all bytes in one piece; the next call finds none left and returns null, which tells
// lua_load that the input has ended.
const char* LuaFunctionBuffer::WriteFunc(lua_State*, void* buffer, size_t* size)
{
    LuaFunctionBuffer* self = static_cast<LuaFunctionBuffer*>(buffer);
    *size = self->m_Size - self->m_ReadPosition;
    const char* data = reinterpret_cast<const char*>(self->m_Data) + self->m_ReadPosition;
    self->m_ReadPosition = self->m_Size;
    return *size ? data : nullptr;
}
} // namespace TZ2
