#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <lua.hpp>

#include "core/BaseObject.h"
#include "core/UTF8String.h"
#include "script/LuaState.h"

namespace TZ2
{
class AbstractProperty;
class LuaObject;
class LuaTableRef;
class LuaVar;
template <class V>
class LuaIterator;
class LuaWrapperBase;

template <class F>
struct IsStdFunction : std::false_type
{
};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type
{
};

// A callable object that is neither a Lua value nor a function object of its
// own signature: a bound call expression (std::bind, a lambda), pushed as a
// native function without arguments or results.
template <class F>
struct IsBoundCall
    : std::conjunction<std::is_class<F>, std::negation<std::is_same<F, LuaVar>>,
                       std::negation<std::is_same<F, LuaTableRef>>, std::negation<IsStdFunction<F>>,
                       std::is_invocable<const F&>>
{
};

// Names one stack slot; a LuaVar made from it takes the value off the stack.
struct from_stack
{
    from_stack(const std::shared_ptr<LuaState>& state, int index);
    from_stack(LuaState* state, int index);
    from_stack(lua_State* state, int index);

    std::shared_ptr<LuaState> m_State;
    int m_Index;
};

// Every object scripts can see: it owns a script table whose "__cpp" field
// holds the object's address.
class LuaObject
{
public:
    virtual ~LuaObject() = default;
    virtual const LuaVar& GetLuaTable() const = 0;
};

// A handle to one Lua value, kept alive by a reference in the registry.
// Values whose state is gone (or was closed by DestroyState) are dead: they
// read as nil and release nothing.
class LuaVar
{
public:
    static const char* const CppField;
    static const char* const GettersField;
    static const char* const SettersField;

    LuaVar() = default;
    explicit LuaVar(const std::shared_ptr<LuaState>& state);
    explicit LuaVar(lua_State* state);
    LuaVar(const LuaVar& other);
    LuaVar(const LuaTableRef& slot);
    LuaVar(const from_stack& slot);
    ~LuaVar();

    template <class T>
    static LuaVar Var(const std::shared_ptr<LuaState>& state, const T& value)
    {
        LuaVar result(state);
        result = value;
        return result;
    }

    LuaVar& operator=(const LuaVar& other);
    LuaVar& operator=(const LuaTableRef& slot);
    template <class T>
    LuaVar& operator=(const T& value)
    {
        if (GetState())
        {
            PushOntoStack(m_State, value);
            ReferenceFromStack();
        }
        return *this;
    }

    void AssignNil();
    void AssignNewTable();
    void ResetState(const std::shared_ptr<LuaState>& state);
    void ReferenceFromStack();
    void ReferenceFromStack(int index);
    void UnrefReference();
    // A weak value does not keep its Lua value alive: once nothing else in
    // Lua refers to it, the collector may take it, and it reads as nil. It
    // turns strong again on request or when it takes another value; copies
    // are strong. A weak value must stay at its address.
    void SetWeak(bool weak);
    bool IsWeak() const { return m_Weak; }

    lua_State* GetState() const;
    const std::shared_ptr<LuaState>& GetLuaState() const { return m_State; }
    LuaVar GetNilRef() const;
    bool IsDead() const { return GetState() == nullptr; }

    // Pushing native values.
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, const char* value);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, char* value);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, const std::string& value);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, const UTF8String& value);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, int value);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, float value);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, double value);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, bool value);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, void* value);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, const LuaObject* object);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, const LuaTableRef& slot);
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, const LuaVar& value);
    // Other object pointers: a script object as its table, anything else as a light userdata.
    template <class T>
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, T* object)
    {
        if constexpr (std::is_base_of_v<LuaObject, T>)
            PushOntoStack(state, static_cast<const LuaObject*>(object));
        else
            PushOntoStack(state, const_cast<void*>(static_cast<const void*>(object)));
    }
    // Native callables become Lua functions (see LuaWrapper.h); an empty
    // function object or a null pointer pushes nil.
    template <class R, class... A>
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, const std::function<R(A...)>& function);
    template <class R, class... A>
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, R (*function)(A...));
    // A member function takes the object as its first argument: scripts call it
    // in method form, and the object's table becomes the object.
    template <class R, class C, class... A>
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, R (C::*method)(A...));
    template <class R, class C, class... A>
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, R (C::*method)(A...) const);
    template <class F, class = std::enable_if_t<IsBoundCall<F>::value>>
    static void PushOntoStack(const std::shared_ptr<LuaState>& state, const F& call);
    void PushOntoStack() const;

    // Type tests; a dead value is nil and nothing else.
    bool IsNil() const;
    bool IsBoolean() const;
    bool IsNumber() const;
    bool IsString() const;
    bool IsTable() const;
    bool IsFunction() const;
    bool IsCFunction() const;
    bool IsLuaFunction() const;
    bool IsLightUserData() const;
    bool IsCallable() const;
    bool HasMetatable() const;
    eLuaType GetLuaType() const;
    std::string GetTypeString() const;
    int GetLength() const;

    // Plain conversions.
    operator bool() const;
    operator double() const;
    operator UTF8String() const;
    operator std::string() const;
    double LuaToNumber() const;
    bool LuaToBoolean() const;
    UTF8String LuaToString() const;

    // The object behind a script table or a userdata: a live object of that
    // class, else null (a stale, foreign or other-class value included).
    template <class T>
    operator T*() const
    {
        bool fromTable = false;
        bool found = false;
        void* address = GetObjectAddress(false, fromTable, found);
        return CastAddress<T>(address);
    }

    // Lenient conversions.
    UTF8String AsString() const;
    double AsNumber() const;
    bool AsBoolean() const;

    // Strict queries: true and `out` set only when the value has the right type.
    template <class T>
    bool Query(T& out) const;
    template <class T>
    bool Query(T*& out) const
    {
        bool fromTable = false;
        bool found = false;
        void* address = GetObjectAddress(true, fromTable, found);
        if (!found)
            return false;
        T* object = CastAddress<T>(address);
        if (address && !object)
            return false;
        out = object;
        return true;
    }

    LuaVar QueryVar(const std::string& key) const;
    LuaVar QueryVar(int index) const;
    template <class T>
    bool QueryKey(const std::string& key, T& out) const
    {
        return QueryVar(key).Query(out);
    }
    template <class T>
    bool QueryKey(int index, T& out) const
    {
        return QueryVar(index).Query(out);
    }
    template <class C, class T>
    bool QueryKey(const std::string& key, C* object, void (C::*setter)(T)) const
    {
        std::decay_t<T> value{};
        if (!QueryKey(key, value))
            return false;
        (object->*setter)(value);
        return true;
    }
    int CheckOption(const char** options, int count) const;
    int CheckOption(const std::string& key, const char** options, int count) const;

    // Tables.
    LuaVar CreateTable() const;
    template <class K>
    LuaTableRef operator[](const K& key);
    template <class K>
    LuaTableRef operator[](const K& key) const;
    LuaIterator<LuaVar> end() const;
    void MergeTable(const LuaVar& source, bool overwrite, bool deep);
    void MergeMetatable(const LuaVar& source);
    void CopyFrom(const LuaVar& source);
    LuaVar GetMetatable() const;
    void SetMetatable(const LuaVar& metatable);
    LuaVar AddNewMetatable();
    bool operator==(const LuaVar& other) const;
    bool operator!=(const LuaVar& other) const { return !(*this == other); }

    // Calls; several results come back as one table {r1, r2, ...}. A call that
    // fails gives nil; its error and traceback go to the diagnostic output.
    template <class... A>
    LuaVar operator()(const A&... arguments) const;
    LuaVar CallAndReturn(int argumentCount, int base) const;
    static LuaVar HandleReturnValues(const std::shared_ptr<LuaState>& state, int base);
    // Runs `code` as the body of a function whose parameter `self` is this value.
    LuaVar RunFromString(const std::string& code) const;

    // The wrapper of a native function made by the bridge, else null.
    LuaWrapperBase* GetFunctionWrapper() const;
    // Adds a parameter definition to this native function; definitions chain.
    LuaVar& Param(int index, const std::string& name, const LuaVar& defaultValue);
    LuaVar& Param(int index, const std::string& name, const LuaTableRef& defaultValue);

    std::string ToString(const std::string& indent) const;
    std::string StackToString() const;
    std::string Traceback() const;

    LuaVar Getters();
    LuaVar Setters();
    void SetupAccessors();

private:
    // The tables met so far by a walk, so a table that holds itself ends it.
    struct Visited;
    std::string ToString(const std::string& indent, Visited& visited) const;
    void MergeTable(const LuaVar& source, bool overwrite, Visited& visited);
    void CopyFrom(const LuaVar& source, Visited& visited);
    const void* TableAddress() const;

    // Reads a field (with metamethods) or stores one, stack-neutral.
    LuaVar GetField(const LuaVar& key) const;
    void SetField(const LuaVar& key, const LuaVar& value);
    LuaVar Accessors(const char* field);
    void Reference(lua_State* state);
    static void PushNative(const std::shared_ptr<LuaState>& state, const LuaVar& value);

    // The address a value stands for: a table's "__cpp", or a userdata itself.
    // With lightOnly, only light userdata count (found tells whether one did).
    void* GetObjectAddress(bool lightOnly, bool& fromTable, bool& found) const;
    static BaseObject* ObjectFromAddress(void* address);

    // An object is found only among the live ones scripts may hold, and then
    // cast with a check; plain addresses (of ints) pass as they are.
    template <class T>
    static T* CastAddress(void* address)
    {
        if constexpr (std::is_polymorphic_v<T>)
        {
            BaseObject* object = ObjectFromAddress(address);
            return object ? dynamic_cast<T*>(object) : nullptr;
        }
        else
        {
            return static_cast<T*>(address);
        }
    }

    // While weak, the value sits in a weak-valued registry table under this
    // object's address instead of holding a registry reference.
    void DropWeak();
    void PushReferenced(lua_State* L) const;

    std::shared_ptr<LuaState> m_State;
    int m_Ref = LUA_NOREF;
    bool m_Weak = false;
};

template <>
bool LuaVar::Query<bool>(bool& out) const;
template <>
bool LuaVar::Query<int>(int& out) const;
template <>
bool LuaVar::Query<unsigned int>(unsigned int& out) const;
template <>
bool LuaVar::Query<float>(float& out) const;
template <>
bool LuaVar::Query<std::string>(std::string& out) const;
template <>
bool LuaVar::Query<UTF8String>(UTF8String& out) const;
template <>
bool LuaVar::Query<LuaVar>(LuaVar& out) const;

// Fills target with the Lua form of a property tree: typed values become
// numbers, booleans or strings, nodes and vectors become tables.
void PropToLua(LuaVar& target, std::shared_ptr<AbstractProperty> property);

template <class... A>
LuaVar LuaVar::operator()(const A&... arguments) const
{
    lua_State* L = GetState();
    if (!L)
        return LuaVar();
    const int base = lua_gettop(L);
    LuaStackGuard guard(m_State);
    PushOntoStack();
    (PushOntoStack(m_State, arguments), ...);
    return CallAndReturn(static_cast<int>(sizeof...(A)), base);
}
} // namespace TZ2

// Slots, iteration and native functions complete the interface (and define
// operator[] and the function pushes above).
#include "script/LuaIterator.h"
#include "script/LuaTableRef.h"
#include "script/LuaWrapper.h"
