#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include <lua.hpp>

#include "core/UTF8String.h"
#include "script/LuaVar.h"

namespace TZ2
{
// A native callable made callable from Lua. The wrapper lives in the memory of
// a Lua full userdata, built there in place; the userdata is the one upvalue of
// the closure Lua calls (DoCall) and its own metatable's "__gc" (Delete) runs
// the destructor when Lua collects the function. The state is held weakly:
// the wrapper lives inside the interpreter and must not keep it alive.
//
// Arguments are read positionally, or by name from a single table argument
// when parameter definitions are given (Param).
class LuaWrapperBase
{
public:
    // Parameter index -> (name, with alternatives as "a|b"; default value).
    typedef std::pair<std::string, LuaVar> ParamDefinition;
    typedef std::map<int, ParamDefinition> ParamDefinitions;

    explicit LuaWrapperBase(const std::shared_ptr<LuaState>& state);
    virtual ~LuaWrapperBase();

    LuaWrapperBase(const LuaWrapperBase&) = delete;
    LuaWrapperBase& operator=(const LuaWrapperBase&) = delete;

    // Calls the callable; returns the number of results pushed.
    virtual int OnCall() const = 0;

    // Lua entry of every wrapper function; no results when the wrapper is gone.
    static int DoCall(lua_State* state);
    // The "__gc" metamethod of the userdata.
    static int Delete(lua_State* state);
    // The live wrapper in the userdata at the stack index, else null.
    static LuaWrapperBase* FromUserdata(lua_State* state, int index);

    // Builds a W from the state and the callable in a new userdata and pushes
    // the closure that calls it.
    template <class W, class F>
    static void Push(const std::shared_ptr<LuaState>& state, const F& callable);

    // Parameter fetching inside OnCall; arguments are taken off the stack.
    void GetParameter(LuaVar& out) const;
    void GetParameters(LuaVar& out0, LuaVar& out1) const;
    void GetParameters(LuaVar& out0, LuaVar& out1, LuaVar& out2) const;
    void GetParameters(LuaVar& out0, LuaVar& out1, LuaVar& out2, LuaVar& out3) const;
    void GetParameters(LuaVar& out0, LuaVar& out1, LuaVar& out2, LuaVar& out3, LuaVar& out4) const;
    // All arguments as one table: a single table argument as it is.
    LuaVar GetParametersInTable() const;
    bool QueryDefaultParameter(const LuaVar& table, LuaVar& out, int index, bool positional) const;
    // Nil when the parameter has no definition.
    const LuaVar& GetDefaultParameter(int index) const;

    // The interpreter of the call in progress (else of the state).
    lua_State* GetState() const;
    std::string Traceback() const;

    // Index -1 takes the lowest index without a definition.
    void AddParamDefinition(int index, const std::string& name, const LuaVar& defaultValue);
    const ParamDefinitions& GetParamDefinitions() const { return m_Params; }

protected:
    // The state that results are pushed with.
    std::shared_ptr<LuaState> GetCallState() const;

private:
    int Call(lua_State* state);
    void FetchParameters(LuaVar* const* out, int count) const;
    static void SetCollector(lua_State* state);

    template <class W>
    static constexpr size_t Offset()
    {
        // The userdata starts with a pointer to the live wrapper, cleared once it is destroyed.
        return (sizeof(LuaWrapperBase*) + alignof(W) - 1) / alignof(W) * alignof(W);
    }

    ParamDefinitions m_Params;
    std::weak_ptr<LuaState> m_State;
    // Set while a call runs; Lua may call from an interpreter handle the
    // state object does not wrap (a coroutine).
    mutable std::shared_ptr<LuaState> m_CallState;
};

// Reads the number field `name` (or, failing that, `alternativeName`) of the
// table at the stack index into out; a field that is no number (nor a numeric
// string) leaves out as it was. The stack is unchanged.
void GetOptionalNumber(double& out, lua_State* state, int tableIndex, const char* name,
                       const char* alternativeName = nullptr);
void GetOptionalNumber(int& out, lua_State* state, int tableIndex, const char* name,
                       const char* alternativeName = nullptr);

// Conversion of a Lua argument into a native parameter.
template <class T>
struct LuaArgument;

// A script object's table gives its object (null for another class or none).
template <class T>
struct LuaArgument<T*>
{
    static T* From(const LuaVar& value) { return static_cast<T*>(value); }
};

template <>
struct LuaArgument<const LuaVar&>
{
    static const LuaVar& From(const LuaVar& value) { return value; }
};

// A string, or a number in Lua's text form, otherwise "".
template <>
struct LuaArgument<const std::string&>
{
    static std::string From(const LuaVar& value) { return static_cast<std::string>(value); }
};

template <>
struct LuaArgument<const UTF8String&>
{
    static UTF8String From(const LuaVar& value) { return value.LuaToString(); }
};

// void ()
class LuaWrapper : public LuaWrapperBase
{
public:
    typedef std::function<void()> Function;

    LuaWrapper(const std::shared_ptr<LuaState>& state, const Function& function)
        : LuaWrapperBase(state)
        , m_Function(function)
    {
    }

    int OnCall() const override
    {
        m_Function();
        return 0;
    }

private:
    Function m_Function;
};

// void (A)
template <class A>
class LuaWrapper1 : public LuaWrapperBase
{
public:
    typedef std::function<void(A)> Function;

    LuaWrapper1(const std::shared_ptr<LuaState>& state, const Function& function)
        : LuaWrapperBase(state)
        , m_Function(function)
    {
    }

    int OnCall() const override
    {
        LuaVar parameter;
        GetParameter(parameter);
        const auto& argument = LuaArgument<A>::From(parameter);
        m_Function(argument);
        return 0;
    }

private:
    Function m_Function;
};

// void (A, B)
template <class A, class B>
class LuaWrapper2 : public LuaWrapperBase
{
public:
    typedef std::function<void(A, B)> Function;

    LuaWrapper2(const std::shared_ptr<LuaState>& state, const Function& function)
        : LuaWrapperBase(state)
        , m_Function(function)
    {
    }

    int OnCall() const override
    {
        LuaVar parameter0;
        LuaVar parameter1;
        GetParameters(parameter0, parameter1);
        const auto& argument0 = LuaArgument<A>::From(parameter0);
        const auto& argument1 = LuaArgument<B>::From(parameter1);
        m_Function(argument0, argument1);
        return 0;
    }

private:
    Function m_Function;
};

// R ()
template <class R>
class LuaWrapperRet : public LuaWrapperBase
{
public:
    typedef std::function<R()> Function;

    LuaWrapperRet(const std::shared_ptr<LuaState>& state, const Function& function)
        : LuaWrapperBase(state)
        , m_Function(function)
    {
    }

    int OnCall() const override
    {
        const std::shared_ptr<LuaState> state = GetCallState();
        R result = m_Function();
        LuaVar::PushOntoStack(state, result);
        return 1;
    }

private:
    Function m_Function;
};

// R (A)
template <class R, class A>
class LuaWrapperRet1 : public LuaWrapperBase
{
public:
    typedef std::function<R(A)> Function;

    LuaWrapperRet1(const std::shared_ptr<LuaState>& state, const Function& function)
        : LuaWrapperBase(state)
        , m_Function(function)
    {
    }

    int OnCall() const override
    {
        const std::shared_ptr<LuaState> state = GetCallState();
        LuaVar parameter;
        GetParameter(parameter);
        const auto& argument = LuaArgument<A>::From(parameter);
        R result = m_Function(argument);
        LuaVar::PushOntoStack(state, result);
        return 1;
    }

private:
    Function m_Function;
};

// The wrapper template for a signature R (A...).
template <class R, class... A>
struct LuaWrapperFor;
template <>
struct LuaWrapperFor<void>
{
    typedef LuaWrapper Type;
};
template <class A>
struct LuaWrapperFor<void, A>
{
    typedef LuaWrapper1<A> Type;
};
template <class A, class B>
struct LuaWrapperFor<void, A, B>
{
    typedef LuaWrapper2<A, B> Type;
};
template <class R>
struct LuaWrapperFor<R>
{
    typedef LuaWrapperRet<R> Type;
};
template <class R, class A>
struct LuaWrapperFor<R, A>
{
    typedef LuaWrapperRet1<R, A> Type;
};

// A member function called on an object that comes first. A script may call a
// method on a table whose object is gone (or never was): that call does
// nothing and gives the result type's empty value.
template <class M, class R, class C, class... A>
class LuaMethodCall
{
public:
    explicit LuaMethodCall(M method)
        : m_Method(method)
    {
    }

    R operator()(C* object, A... arguments) const
    {
        if (!object)
            return R();
        return (object->*m_Method)(std::forward<A>(arguments)...);
    }

private:
    M m_Method;
};

template <class W, class F>
void LuaWrapperBase::Push(const std::shared_ptr<LuaState>& state, const F& callable)
{
    static_assert(alignof(W) <= alignof(void*) && alignof(W) <= alignof(double),
                  "Lua aligns userdata memory for pointers and doubles only");
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return;
    void* memory = lua_newuserdata(L, Offset<W>() + sizeof(W));
    LuaWrapperBase** live = static_cast<LuaWrapperBase**>(memory);
    *live = nullptr;
    try
    {
        *live = new (static_cast<char*>(memory) + Offset<W>()) W(state, callable);
    }
    catch (...)
    {
        lua_pop(L, 1);
        throw;
    }
    SetCollector(L);
    lua_pushcclosure(L, &LuaWrapperBase::DoCall, 1);
}

template <class R, class... A>
void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, const std::function<R(A...)>& function)
{
    lua_State* L = StaticGetState(state.get());
    if (!L)
        return;
    if (!function)
    {
        lua_pushnil(L);
        return;
    }
    LuaWrapperBase::Push<typename LuaWrapperFor<R, A...>::Type>(state, function);
}

template <class R, class... A>
void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, R (*function)(A...))
{
    std::function<R(A...)> object;
    if (function)
        object = function;
    PushOntoStack(state, object);
}

template <class R, class C, class... A>
void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, R (C::*method)(A...))
{
    typedef R (C::*Method)(A...);
    std::function<R(C*, A...)> object;
    if (method)
        object = LuaMethodCall<Method, R, C, A...>(method);
    PushOntoStack(state, object);
}

template <class R, class C, class... A>
void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, R (C::*method)(A...) const)
{
    typedef R (C::*Method)(A...) const;
    std::function<R(C*, A...)> object;
    if (method)
        object = LuaMethodCall<Method, R, C, A...>(method);
    PushOntoStack(state, object);
}

template <class F, class>
void LuaVar::PushOntoStack(const std::shared_ptr<LuaState>& state, const F& call)
{
    PushOntoStack(state, std::function<void()>(call));
}
} // namespace TZ2
