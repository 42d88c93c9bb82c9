/*
 * Checks how C++ callables become Lua functions and how calls cross back. A test assigns a
 * std::function, function pointer, member pointer, bound call or functor to a global slot, runs
 * Lua code that calls it, and compares what the callable received or returned. Small node classes
 * and functions record the calls that reach them. Several tests cover lifetime: a callable is
 * destroyed once, by collection or by DestroyState, and calls on a node that is gone do nothing.
 * Locals captured by reference have to outlive the scripts that call into them.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "foundation/LuaFixture.h"
#include "foundation/ScriptNode.h"
#include "script/LuaTableRef.h"
#include "script/LuaWrapper.h"
#include "script/NodeMethod.h"

using namespace TZ2;

namespace
{
class LuaWrapperTest : public LuaFixture
{
protected:
    void Run(const std::string& code)
    {
        Neutral([&] { return m_Lua->RunFromString(code, LuaState::NOT_RELOADABLE); }, code.c_str());
    }

    // Returns a slot, not a value, so assigning to the result sets the global.
    LuaTableRef Global(const char* name) { return (*m_Lua)[name]; }
};

// Counts its live copies, so a wrapper that destroys its callable twice (or
// never) shows.
struct CountedCall
{
    static int s_Live;
    CountedCall() { ++s_Live; }
    // Wrappers hold copies, so copies must count too; otherwise their destructors would drive the
    // count below zero.
    CountedCall(const CountedCall&) { ++s_Live; }
    ~CountedCall() { --s_Live; }
    void operator()() const {}
};
int CountedCall::s_Live = 0;

class PokeNode : public ScriptNode
{
public:
    void Poke() { ++m_Pokes; }
    void Take(const LuaVar& value) { m_Taken = value; }
    GameNode* Self() const { return const_cast<PokeNode*>(this); }
    GameNode* Nobody() const { return nullptr; }

    int m_Pokes = 0;
    LuaVar m_Taken;
};

// Stand-ins for the sprite's image functions.
struct FakeImage
{
};
class ImageNode : public ScriptNode
{
public:
    FakeImage m_Image;
    std::string m_Set;
};
FakeImage* GetImage(ImageNode* node)
{
    return node ? &node->m_Image : nullptr;
}
void SetImage(ImageNode* node, const LuaVar& value)
{
    if (node)
        node->m_Set = static_cast<std::string>(value);
}
std::string GetDirectory()
{
    return "/saved";
}

std::vector<GameNode*> g_Received;
void ReceiveNode(GameNode* node)
{
    g_Received.push_back(node);
}

// Reads all its arguments as one table.
class TableWrapper : public LuaWrapperBase
{
public:
    TableWrapper(const std::shared_ptr<LuaState>& state, const std::function<void(const LuaVar&)>& function)
        : LuaWrapperBase(state)
        , m_Function(function)
    {
    }

    int OnCall() const override
    {
        m_Function(GetParametersInTable());
        return 0;
    }

private:
    std::function<void(const LuaVar&)> m_Function;
};
} // namespace

TEST_F(LuaWrapperTest, AStringParameterTakesTextOrANumberAndIsOtherwiseEmpty)
{
    std::vector<std::string> received;
    Global("f") = std::function<void(const std::string&)>([&](const std::string& text) { received.push_back(text); });
    std::vector<UTF8String> utf8;
    Global("u") = std::function<void(const UTF8String&)>([&](const UTF8String& text) { utf8.push_back(text); });

    // Numbers arrive as their text; nil, a table, no argument and a boolean arrive empty, and the
    // 'y' beyond the one parameter is dropped.
    Run("f(42) f(nil) f({}) f() f('x', 'y') f(true) f(1.5)");
    Run("u('é') u(7) u(false)");

    EXPECT_EQ(received, (std::vector<std::string>{"42", "", "", "", "x", "", "1.5"}));
    EXPECT_EQ(utf8, (std::vector<UTF8String>{UTF8String("é"), UTF8String("7"), UTF8String("")}));
}

TEST_F(LuaWrapperTest, TwoParametersComeFromOneTableOrFromTheArguments)
{
    std::vector<std::string> received;
    Global("f") = std::function<void(const LuaVar&, const LuaVar&)>(
        [&](const LuaVar& a, const LuaVar& b) { received.push_back(a.ToString("") + "," + b.ToString("")); });

    // A table as first argument is opened for two parameters: {7, 8} gives 7 and 8, while {x = 1}
    // has nothing at 1 or 2 and gives two nils. Without a table the arguments count by position,
    // and the 9 is dropped.
    Run("f({7, 8}) f(7, 8, 9) f(7) f() f({x = 1})");

    EXPECT_EQ(received, (std::vector<std::string>{"7,8", "7,8", "7,<nil>", "<nil>,<nil>", "<nil>,<nil>"}));
}

TEST_F(LuaWrapperTest, OneValueParameterReceivesATableItself)
{
    LuaVar received;
    Global("f") = std::function<void(const LuaVar&)>([&](const LuaVar& value) { received = value; });

    Run("t = {x = 1} f(t)");

    // With one parameter and no definitions the table is not opened; the callable gets the same
    // table, by identity.
    EXPECT_TRUE(received == LuaVar(Global("t")));
}

TEST_F(LuaWrapperTest, DefinitionsNameParametersAndGiveDefaults)
{
    std::vector<std::string> one;
    Global("one") = std::function<void(const LuaVar&)>([&](const LuaVar& v) { one.push_back(v.ToString("")); });
    LuaVar(Global("one")).Param(0, "width|w", LuaVar::Var(m_Lua, 5));

    std::vector<std::string> two;
    Global("two") = std::function<void(const LuaVar&, const LuaVar&)>(
        [&](const LuaVar& a, const LuaVar& b) { two.push_back(a.ToString("") + "," + b.ToString("")); });
    // Index -1 takes the lowest free index: x is parameter 0, y parameter 1.
    LuaVar(Global("two")).Param(-1, "x", LuaVar::Var(m_Lua, 1)).Param(-1, "y", LuaVar::Var(m_Lua, 2));

    // With one parameter, a table holding none of the names is passed on itself, hence the printed
    // empty table. No argument gives the default 5; width wins over w, giving 4; and a plain 6 is
    // taken as it is.
    Run("one({w = 3}) one({}) one() one({width = 4, w = 3}) one(6, 7)");
    // {y = 5} fills x from its default 1. {10, y = 5} takes x by position and y by name. two()
    // gives both defaults, but two(3) leaves y nil: a plain argument list is not completed from
    // the defaults.
    Run("two({y = 5}) two({10, y = 5}) two() two(3)");

    EXPECT_EQ(one, (std::vector<std::string>{"3", "{\n}", "5", "4", "6"}));
    EXPECT_EQ(two, (std::vector<std::string>{"1,5", "10,5", "1,2", "3,<nil>"}));

    LuaWrapperBase* wrapper = LuaVar(Global("two")).GetFunctionWrapper();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetParamDefinitions().at(1).first, "y");
    EXPECT_TRUE(wrapper->GetDefaultParameter(7).IsNil());

    // Default values hold the state, which holds the wrappers: the
    // application's DestroyState at exit frees them.
    m_Lua->DestroyState();
}

TEST_F(LuaWrapperTest, MemberFunctionsAreCalledInMethodFormOnTheTablesObject)
{
    SmartPtr<PokeNode> node(new PokeNode);
    node->MakeTable(m_Lua);
    LuaVar methods = m_Lua->CreateTable();
    methods["__index"] = methods;
    methods["poke"] = &PokeNode::Poke;
    methods["take"] = &PokeNode::Take;
    methods["self"] = &PokeNode::Self;
    methods["nobody"] = &PokeNode::Nobody;
    node->Table().SetMetatable(methods);
    Global("n") = node->GetLuaTable();
    Global("ReceiveNode") = &ReceiveNode;

    Run("n:poke() n:poke() n:take({x = 1})");
    EXPECT_EQ(node->m_Pokes, 2);
    EXPECT_TRUE(node->m_Taken.IsTable());
    EXPECT_TRUE(Eval("n:self() == n").LuaToBoolean());
    EXPECT_TRUE(Eval("n:nobody() == nil").LuaToBoolean());

    // Without an object (a table without "__cpp", no self, another class)
    // the method is not called at all.
    ScriptNode other;
    other.MakeTable(m_Lua);
    Global("other") = other.GetLuaTable();
    // Four bad selves: a table with the metatable but no "__cpp", none at all, a node of another
    // class, and a number.
    Run("local t = setmetatable({}, getmetatable(n)) t:poke() n.poke() n.poke(other) n.poke(5)");
    EXPECT_EQ(node->m_Pokes, 2);
    EXPECT_TRUE(Eval("n.self({}) == nil").LuaToBoolean());

    // A plain function of a node pointer gets null instead.
    g_Received.clear();
    Run("ReceiveNode(n) ReceiveNode({}) ReceiveNode(nil) ReceiveNode(null)");
    EXPECT_EQ(g_Received, (std::vector<GameNode*>{node.get(), nullptr, nullptr, nullptr}));

    // The table outlives its node.
    node.reset();
    // The global n still names the table although the node is gone; the call must notice this
    // before touching the object.
    Run("n:poke()");
    EXPECT_TRUE(Eval("n:self() == nil").LuaToBoolean());
}

TEST_F(LuaWrapperTest, ResultsArePushedByTheirType)
{
    SmartPtr<ImageNode> sprite(new ImageNode);
    sprite->MakeTable(m_Lua);
    Global("s") = sprite->GetLuaTable();
    Global("getImage") = &GetImage;
    Global("setImage") = &SetImage;
    Global("getDir") = &GetDirectory;
    std::string stored = "kept";
    Global("text") = std::function<const std::string&(const std::string&)>(
        [&](const std::string&) -> const std::string& { return stored; });
    Global("has") = std::function<bool(const std::string&)>([](const std::string& key) { return key == "yes"; });

    LuaVar image = Eval("getImage(s)");
    // An image is no node, so its address is passed as light userdata instead of a table.
    EXPECT_TRUE(image.IsLightUserData());
    EXPECT_EQ(static_cast<FakeImage*>(image), &sprite->m_Image);
    EXPECT_TRUE(Eval("getImage(nil)").IsNil());
    Run("setImage(s, 'IMAGE_LOGO')");
    EXPECT_EQ(sprite->m_Set, "IMAGE_LOGO");
    EXPECT_EQ(static_cast<std::string>(Eval("getDir()")), "/saved");
    EXPECT_EQ(static_cast<std::string>(Eval("text('any')")), "kept");
    EXPECT_TRUE(Eval("has('yes') == true and has('no') == false").LuaToBoolean());
    // A function without results gives none at all.
    Global("nothing") = std::function<void()>([] {});
    // Counting with select separates no result from a single nil.
    EXPECT_EQ(static_cast<double>(Eval("select('#', nothing())")), 0.0);
}

TEST_F(LuaWrapperTest, BoundCallsAndExplicitSignaturesBecomeFunctions)
{
    int total = 0;
    struct Adder
    {
        void Add(int amount, int* total) const { *total += amount; }
    } adder;
    // The bound call keeps pointers to adder and total and takes no Lua arguments, so the 100 is
    // ignored: 2 + 2 = 4.
    Global("addTwo") = std::bind(&Adder::Add, &adder, 2, &total);
    std::string heard;
    Global("hear").Bind<void(const std::string&)>([&](const std::string& text) { heard = text; });

    Run("addTwo() addTwo(100) hear('tick')");

    EXPECT_EQ(total, 4);
    EXPECT_EQ(heard, "tick");
}

TEST_F(LuaWrapperTest, AnEmptyFunctionIsNil)
{
    Global("f") = std::function<void()>();
    // The cast gives the null pointer a callable type; it must still arrive as nil, not as a
    // function that fails when called.
    Global("g") = static_cast<std::string (*)()>(nullptr);
    Global("h") = static_cast<void (PokeNode::*)()>(nullptr);
    EXPECT_TRUE(Eval("f == nil and g == nil and h == nil").LuaToBoolean());
}

TEST_F(LuaWrapperTest, AWrapperIsDestroyedOnceWhenItsFunctionIsCollected)
{
    CountedCall::s_Live = 0;
    // The temporary dies at the end of the statement, so what stays counted is the wrapper's copy.
    Global("f") = CountedCall();
    Global("keep") = CountedCall();
    EXPECT_EQ(CountedCall::s_Live, 2);

    Run("f = 5");
    m_Lua->CollectGarbage();
    EXPECT_EQ(CountedCall::s_Live, 1);
    // The second collection checks that the released wrapper is not destroyed again.
    m_Lua->CollectGarbage();
    EXPECT_EQ(CountedCall::s_Live, 1);

    Run("keep = nil");
    m_Lua->CollectGarbage();
    EXPECT_EQ(CountedCall::s_Live, 0);
}

TEST_F(LuaWrapperTest, DestroyStateDestroysEveryRemainingWrapperOnce)
{
    CountedCall::s_Live = 0;
    Global("a") = CountedCall();
    Global("t")["nested"] = CountedCall();
    LuaVar held(m_Lua);
    // A C++ reference keeps this function alive for the collector, yet DestroyState must free it
    // too and leave held nil.
    held = CountedCall();
    // A wrapper with a parameter definition holds a value of the state too.
    LuaVar(Global("a")).Param(0, "x", LuaVar::Var(m_Lua, "d"));
    EXPECT_EQ(CountedCall::s_Live, 3);

    m_Lua->DestroyState();

    EXPECT_EQ(CountedCall::s_Live, 0);
    EXPECT_TRUE(held.IsNil());
}

TEST_F(LuaWrapperTest, NodeBoundMethodsDoNothingOnceTheNodeIsGone)
{
    // Static because a member function of a local class cannot use the test's automatic variables.
    static SmartPtr<GameNode> s_Owner;
    class DialogNode : public ScriptNode
    {
    public:
        explicit DialogNode(const std::shared_ptr<LuaState>& lua)
        {
            // Bound while the node is still uncounted, as constructors bind.
            (*lua)["ok"] = BindToNode(this, &DialogNode::OnOk);
        }
        void OnOk() { ++m_Oks; }
        void Open(const std::string& name) { m_Opened = name; }
        bool IsOpen() const { return !m_Opened.empty(); }
        // A handler that closes its own dialog.
        void Close() { s_Owner.reset(); }

        int m_Oks = 0;
        std::string m_Opened;
    };

    DialogNode* dialog = new DialogNode(m_Lua);
    // The node gets its owner here; dialog stays a raw pointer and must not be read after close()
    // has run.
    s_Owner = dialog;
    Global("open") = BindToNode(dialog, &DialogNode::Open);
    Global("isOpen") = BindToNode(dialog, &DialogNode::IsOpen);
    Global("close") = BindToNode(dialog, &DialogNode::Close);

    Run("ok() ok() open('DIALOG_MENU') isOpen()");
    EXPECT_EQ(dialog->m_Oks, 2);
    EXPECT_EQ(dialog->m_Opened, "DIALOG_MENU");

    // The method resets s_Owner while it is itself being called, so the binding must cope with the
    // node going away in mid-call.
    Run("close()");
    EXPECT_FALSE(s_Owner);
    Run("ok() open('DIALOG_PAUSE') close()");
    EXPECT_EQ(static_cast<double>(Eval("select('#', ok())")), 0.0);
}

TEST_F(LuaWrapperTest, CallsFromACoroutineReadTheCoroutinesArguments)
{
    std::string heard;
    Global("hear") = std::function<void(const std::string&)>([&](const std::string& text) { heard = text; });
    Global("echo") = std::function<std::string(const std::string&)>([](const std::string& text) { return text; });

    // A coroutine has its own Lua stack. A wrapper that read from the main state would miss 'co',
    // and echo's result must also come back on the coroutine's stack.
    EXPECT_EQ(static_cast<std::string>(Eval("coroutine.wrap(function(x) hear(x) return echo(x .. '!') end)('co')")),
              "co!");
    EXPECT_EQ(heard, "co");
}

TEST_F(LuaWrapperTest, OnlyBridgeFunctionsHaveAWrapper)
{
    Global("f") = std::function<void()>([] {});
    EXPECT_NE(LuaVar(Global("f")).GetFunctionWrapper(), nullptr);
    EXPECT_EQ(Eval("function() end").GetFunctionWrapper(), nullptr);
    EXPECT_EQ(Eval("print").GetFunctionWrapper(), nullptr);
    // The result of gmatch is a C closure with values of its own, which must not be taken for a
    // wrapper.
    EXPECT_EQ(Eval("string.gmatch('a', 'a')").GetFunctionWrapper(), nullptr);
    EXPECT_EQ(Eval("5").GetFunctionWrapper(), nullptr);
    EXPECT_EQ(LuaVar().GetFunctionWrapper(), nullptr);
    // Param on anything else changes nothing.
    LuaVar number = Eval("5");
    EXPECT_EQ(&number.Param(0, "x", number), &number);
}

TEST_F(LuaWrapperTest, AllArgumentsAsOneTable)
{
    std::vector<std::string> received;
    // Push leaves the new function on the stack, and AssignFromStack below takes it from there, so
    // nothing may be pushed in between.
    LuaWrapperBase::Push<TableWrapper>(
        m_Lua, std::function<void(const LuaVar&)>([&](const LuaVar& all) { received.push_back(all.ToString("")); }));
    Global("all").AssignFromStack();

    // A single table is handed over as it is, plain arguments are gathered from index 1, and no
    // argument gives an empty table.
    Run("all(1, 'a') all({x = 1}) all()");

    EXPECT_EQ(received, (std::vector<std::string>{"{\n\t1 = 1\n\t2 = \"a\"\n}", "{\n\t\"x\" = 1\n}", "{\n}"}));
}

TEST_F(LuaWrapperTest, OptionalNumbersReadANameThenTheAlternative)
{
    struct Case
    {
        const char* name;
        const char* alternative;
        double expected;
    };
    // The text '2.5' counts as 2.5. 'wide' is no number, so the alternative x gives 1. Where
    // neither name yields a number, out keeps its 9, as for z with w and for null names. With both
    // usable, the first name wins.
    const Case cases[] = {
        {"x", nullptr, 1.0},  {"y", nullptr, 2.5},  {"w", "x", 1.0},         {"z", "w", 9.0},
        {"z", nullptr, 9.0},  {"x", "y", 1.0},      {nullptr, nullptr, 9.0},
    };
    LuaVar table = Eval("{x = 1, y = '2.5', w = 'wide'}");
    // The nil goes on top of the table, which puts the table at -2 and a value that is no table at
    // -1 for the last check.
    table.PushOntoStack();
    lua_pushnil(L);
    for (const Case& c : cases)
    {
        double out = 9.0;
        Neutral([&] { GetOptionalNumber(out, L, -2, c.name, c.alternative); });
        EXPECT_EQ(out, c.expected) << (c.name ? c.name : "null");
    }
    int whole = 4;
    GetOptionalNumber(whole, L, lua_gettop(L) - 1, "y");
    EXPECT_EQ(whole, 2);
    // Not a table: nothing is read.
    double untouched = 3.0;
    Neutral([&] { GetOptionalNumber(untouched, L, -1, "x", "y"); });
    EXPECT_EQ(untouched, 3.0);
    lua_pop(L, 2);
}
